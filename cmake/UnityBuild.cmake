# The programs' own sources compile in batches of eight files each. Most of a cold build is spent parsing the same
# standard and Qt headers again in every file (a window source spends far longer in the Qt headers than in its own
# lines); in batches they are parsed once per batch, which cuts a newcomer's first build of the two programs to
# about a third. The price: names in unnamed namespaces must differ between the files of a folder. The sanitizer
# build turns it off, and so checks that every file still compiles on its own with the includes it names.
option(QUILLON_UNITY "Compile the programs' sources in batches (unity build)" ON)

function(quillon_unity_build target)
  if(QUILLON_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
