/*
 * Turns one printf-style conversion at a time into stream manipulators, leaving the caller to
 * insert the value. Literal text goes out first; then a single pointer moves over flags, width,
 * precision, length letter and conversion letter in that order. The settings live on the caller's
 * stream, so each value has to be inserted before the next call.
 */
#include "common/PrintFormat.h"

#include <climits>
#include <iomanip>

namespace {

// Reads decimal digits; a number too long for an int stays at INT_MAX instead of overflowing.
template <typename CharT>
int ReadNumber(CharT const*& p) {
    int value = 0;
    while (*p >= CharT('0') && *p <= CharT('9')) {
        int const digit = static_cast<int>(*p - CharT('0'));
        // The test comes before the multiplication: 214748364 followed by 7 still gives
        // 2147483647, while followed by 8 it exceeds (INT_MAX - 8) / 10 = 214748363 and saturates.
        value = (value > (INT_MAX - digit) / 10) ? INT_MAX : value * 10 + digit;
        ++p;
    }
    return value;
}

// Writes literal text up to the next conversion and returns the character after its '%'; at the
// end of the format returns its NUL and clears atConversion.
template <typename CharT>
CharT const* WriteLiteral(std::basic_ostream<CharT>& stream, CharT const* p, bool& atConversion) {
    atConversion = true;
    while (*p != CharT(0)) {
        if (*p != CharT('%')) {
            stream.put(*p);
            ++p;
        } else if (p[1] == CharT('%')) {
            stream.put(CharT('%'));
            p += 2;
        } else {
            // A lone '%' at the end returns the address of the NUL, which the later steps leave in
            // place, so parsing does not run past the format.
            return p + 1;
        }
    }
    atConversion = false;
    return p;
}

// Flags may come in any order and repeat; of ' ' and '0' the last one wins. The fill is only
// handed back, because a '-' that cancels its use may still follow.
template <typename CharT>
CharT const* ApplyFlags(std::basic_ostream<CharT>& stream, CharT const* p, bool& leftAligned,
                        CharT& fill) {
    for (;; ++p) {
        switch (*p) {
            case CharT(' '): fill = CharT(' '); break;
            case CharT('#'): stream << std::showbase; break;
            case CharT('+'): stream << std::showpos; break;
            case CharT('-'):
                stream << std::left;
                leftAligned = true;
                break;
            case CharT('0'): fill = CharT('0'); break;
            default: return p;
        }
    }
}

// Applies the conversion letter; returns whether it is one that the format passes over.
template <typename CharT>
bool ApplyLetter(std::basic_ostream<CharT>& stream, CharT letter) {
    switch (letter) {
        case CharT('d'):
        case CharT('i'):
        case CharT('u'): stream << std::dec; return true;
        case CharT('o'):
        case CharT('O'): stream << std::oct; return true;
        case CharT('x'): stream << std::hex; return true;
        case CharT('X'): stream << std::hex << std::uppercase; return true;
        case CharT('e'): stream << std::scientific; return true;
        case CharT('E'): stream << std::scientific << std::uppercase; return true;
        case CharT('f'): stream << std::fixed; return true;
        case CharT('F'): stream << std::fixed << std::uppercase; return true;
        case CharT('G'): stream << std::uppercase; return true;
        case CharT('g'):
        case CharT('c'):
        case CharT('C'):
        case CharT('n'):
        case CharT('N'):
        case CharT('p'):
        case CharT('s'): return true;
        default: return false;
    }
}

}  // namespace

// For example, "%05.2f" selects fill '0', width 5, precision 2 and fixed notation, so 3.14159 then
// prints as 03.14.
template <typename CharT>
CharT const* PrintFormatApply(std::basic_ostream<CharT>& stream, CharT const* format) {
    bool atConversion = false;
    CharT const* p = WriteLiteral(stream, format, atConversion);
    if (!atConversion) {
        return p;
    }

    bool leftAligned = false;
    CharT fill = CharT(' ');
    p = ApplyFlags(stream, p, leftAligned, fill);
    if (!leftAligned) {
        // Internal adjustment puts the fill between sign and digits, so -42 under "%05d" becomes
        // -0042.
        stream << std::internal << std::setfill(fill);
    }
    stream << std::setw(ReadNumber(p));
    if (*p == CharT('.')) {
        ++p;
        stream << std::setprecision(ReadNumber(p));
    }
    // The length letter has no effect, since the value's C++ type already picks the output
    // operator.
    if (*p == CharT('l') || *p == CharT('h')) {
        ++p;
    }
    if (ApplyLetter(stream, *p)) {
        ++p;
    }
    return p;
}

template char const* PrintFormatApply<char>(std::ostream&, char const*);
template wchar_t const* PrintFormatApply<wchar_t>(std::wostream&, wchar_t const*);
