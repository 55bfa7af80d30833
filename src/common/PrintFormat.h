#pragma once

#include <ostream>

// printf-style formatting onto an output stream, one value at a time:
//
//     CharT const* p = format;
//     p = PrintFormatApply(stream, p); stream << value1;
//     p = PrintFormatApply(stream, p); stream << value2;
//     stream << p;
//
// Each call writes the literal text up to the next conversion ("%%" writes one '%'), turns that
// conversion's flags, width, precision and letter into stream manipulators and returns the text
// after the letter. At the end of the format it returns a pointer to the terminating NUL. A letter
// it does not know is not passed over: the returned text starts with it. Every manipulator but the
// width stays on the stream for later values.
template <typename CharT>
CharT const* PrintFormatApply(std::basic_ostream<CharT>& stream, CharT const* format);

extern template char const* PrintFormatApply<char>(std::ostream&, char const*);
extern template wchar_t const* PrintFormatApply<wchar_t>(std::wostream&, wchar_t const*);
