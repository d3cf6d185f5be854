#pragma once

// Marks a function whose arguments are checked by the compiler as printf's are. On MinGW a plain "printf" means
// msvcrt's dialect, which lacks %zu and %lld; the program formats through MinGW's own C99 printf there
// (__USE_MINGW_ANSI_STDIO), so the check follows the GNU dialect instead.
#if defined(__MINGW32__)
#define QUILLON_PRINTF_FORMAT(format_index, first_argument) [[gnu::format(gnu_printf, format_index, first_argument)]]
#else
#define QUILLON_PRINTF_FORMAT(format_index, first_argument) [[gnu::format(printf, format_index, first_argument)]]
#endif
