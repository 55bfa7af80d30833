/*
 * Shows a wheel error as two lines of text: the code with its description, and a fixed message. A
 * driver's code string is looked up in a table to get a type, and the type picks the text. The
 * lines start empty and are filled by setError, after which update and draw pass them on.
 */
#include "system/clHandleError.h"

#include "common/ScreenSize.h"

#include <cstring>
#include <iterator>

namespace {

// The type of "E20", the twelfth row; a null or unknown code string falls back to it.
constexpr int LINK_ERROR_TYPE = 12;

struct stWheelCode {
    char const* code;  // the wheel driver's code string; its position gives the type (1 to 13)
    int number;        // the board's own code number
    char const* description;
};

// Row order matters: the type is the row index plus one, so "E07" in the fifth row is type 5. A
// row inserted before "E20" would also shift LINK_ERROR_TYPE.
constexpr stWheelCode WHEEL_CODES[] = {
    {"E02", 2, "Overrun error"},       {"E03", 3, "Framing error"},         {"E04", 4, "Parity error"},
    {"E05", 5, "RAM error"},           {"E07", 7, "Volume error"},          {"E08", 8, "Over current error"},
    {"E10", 10, "Volume error"},       {"E11", 11, "Over speed error"},     {"E12", 12, "Motor current error"},
    {"E13", 13, "Current Sensor error"}, {"E14", 14, "Power ON error"},     {"E20", 20, "Link error"},
    {"E60", 60, "Connection error"},
};

}  // namespace

clHandleError::clHandleError() {
    for (int n : {TEXT_CODE, TEXT_FIXED}) {
        clSpriteFont& line = m_texts[n];
        line.setFontType(FONT_28);
        line.setDatrums(DATRUMS_CELL_CENTER);
        line.setString(std::string(), false);
    }
}

void clHandleError::setError(char const* code) {
    int type = LINK_ERROR_TYPE;
    if (code != nullptr) {
        for (int i = 0; i < static_cast<int>(std::size(WHEEL_CODES)); ++i) {
            // Compares three characters only, so text after the code does not prevent a match.
            if (std::strncmp(code, WHEEL_CODES[i].code, 3) == 0) {
                type = i + 1;
                break;
            }
        }
    }
    setError(type);
}

void clHandleError::setError(int type) {
    m_texts[TEXT_FIXED].setString(std::string("Wheel error occurred"), false);
    // A type outside the table leaves the code line's text as it was.
    if (type >= 1 && type <= static_cast<int>(std::size(WHEEL_CODES))) {
        stWheelCode const& code = WHEEL_CODES[type - 1];
        m_texts[TEXT_CODE].setString("E" + std::to_string(code.number) + " " + code.description, false);
    }
    float const x = static_cast<float>(SCREEN_W / 2);
    // Indexed by the text number itself, so TEXT_CODE and TEXT_FIXED must both lie within 0 and 1.
    float const y[] = {400.0f, 440.0f};
    for (int n : {TEXT_CODE, TEXT_FIXED}) {
        clSpriteFont& line = m_texts[n];
        line.setModulateColor(1.0f, 0.5f, 0.5f, 1.0f);
        line.setDatrums(DATRUMS_CENTER_MIDDLE);
        line.setPosition(x, y[n]);
    }
}

void clHandleError::update() {
    m_texts.update();
}

void clHandleError::draw() {
    m_texts.draw();
}
