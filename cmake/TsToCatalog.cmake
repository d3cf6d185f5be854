# Turns the Qt Linguist file of one language into the core's table of texts (platform/text_catalog.h), so that the
# core and quillon-cli, which link no Qt, translate their log lines from the same .ts file the window's .qm is built
# from. Run as a script on the build machine (also for a Windows build):
#   cmake -DTS_FILE=translations/quillon_en.ts -DOUTPUT=english_catalog.cpp -DFUNCTION=EnglishCatalogEntries -P ...
# Only finished translations are taken: an unfinished or vanished one leaves its Chinese source in place.
cmake_minimum_required(VERSION 3.25)

foreach(required TS_FILE OUTPUT FUNCTION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "TsToCatalog.cmake needs -D${required}=...")
  endif()
endforeach()

file(READ "${TS_FILE}" ts)

# The XML character references lupdate writes, back to the characters they stand for.
function(quillon_xml_unescape text out)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&#xd;" "\r" text "${text}")
  string(REPLACE "&#x9;" "\t" text "${text}")
  # A control character lupdate writes as <byte value="xd"/> (the "\r" of a "\r\n").
  while(text MATCHES "<byte value=\"x([0-9a-fA-F]+)\"/>")
    set(hex "${CMAKE_MATCH_1}")
    math(EXPR code "0x${hex}")
    string(ASCII ${code} character)
    string(REPLACE "<byte value=\"x${hex}\"/>" "${character}" text "${text}")
  endwhile()
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A C++ string literal holding `text` (its UTF-8 bytes as they are).
function(quillon_cpp_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(entries "")
set(count 0)
# Walked with string(FIND) rather than as a CMake list: a text may hold ';' or brackets, which lists would split on.
while(TRUE)
  string(FIND "${ts}" "<message" start)
  if(start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${ts}" ${start} -1 ts)
  string(FIND "${ts}" "</message>" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${TS_FILE}: a <message> without its </message>")
  endif()
  string(SUBSTRING "${ts}" 0 ${end} message)
  math(EXPR next "${end} + 10")
  string(SUBSTRING "${ts}" ${next} -1 ts)

  string(FIND "${message}" "<source>" sourceStart)
  string(FIND "${message}" "</source>" sourceEnd)
  string(FIND "${message}" "<translation" translationStart)
  string(FIND "${message}" "</translation>" translationEnd)
  if(sourceStart EQUAL -1 OR sourceEnd EQUAL -1 OR translationStart EQUAL -1 OR translationEnd EQUAL -1)
    continue()  # a self-closing <translation/> or a numerus form: nothing the core looks up
  endif()
  math(EXPR sourceStart "${sourceStart} + 8")
  math(EXPR sourceLength "${sourceEnd} - ${sourceStart}")
  string(SUBSTRING "${message}" ${sourceStart} ${sourceLength} source)
  string(SUBSTRING "${message}" ${translationStart} -1 translationTag)
  string(FIND "${translationTag}" ">" tagEnd)
  string(SUBSTRING "${translationTag}" 0 ${tagEnd} tag)
  if(tag MATCHES "type=")
    continue()  # unfinished, vanished or obsolete
  endif()
  math(EXPR textStart "${translationStart} + ${tagEnd} + 1")
  math(EXPR textLength "${translationEnd} - ${textStart}")
  string(SUBSTRING "${message}" ${textStart} ${textLength} translation)
  if(translation STREQUAL "")
    continue()
  endif()
  quillon_xml_unescape("${source}" source)
  quillon_xml_unescape("${translation}" translation)
  quillon_cpp_literal("${source}" source)
  quillon_cpp_literal("${translation}" translation)
  string(APPEND entries "    {${source},\n     ${translation}},\n")
  math(EXPR count "${count} + 1")
endwhile()

set(content "// Generated from ${TS_FILE} by cmake/TsToCatalog.cmake: edit the .ts file, not this one.
#include \"platform/text_catalog.h\"

namespace quillon {

namespace {

constexpr CatalogEntry kEntries[] = {
${entries}    {nullptr, nullptr},  // keeps the array non-empty while no text is translated yet
};

}  // namespace

std::span<const CatalogEntry> ${FUNCTION}() { return {kEntries, ${count}}; }

}  // namespace quillon
")
# Written only when it changed: an unchanged table does not rebuild the core.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
