#pragma once

#include "toolkit/LabelFont.h"

#include <string>
#include <vector>

// What the sample pictures of the image table show a player: the words of each picture and the
// colours of the screen family it belongs to.
namespace nsDataGen {

enum class enSpriteFamily { Boot, Attract, Menu, Pin, Rules, Hud, AfterRace, TestMode };

// What a picture is drawn as: words on a panel, an arrow, a round spot, a plain fill of the panel
// colour (the fader's masks), an empty panel in a broad frame (a place the screen fills or that
// stays empty, such as the PIN panels a play without a PIN shows), a bar across the middle, or a
// car seen from its side (a picture of the player's car that carries no words).
enum class enSpriteShape { Words, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Spot, Plain, Frame, Line, Panel, Car };

struct stSpritePalette {
    nsToolkit::Rgba panel;  // opaque; pictures with alpha show it translucent
    nsToolkit::Rgba frame;
    nsToolkit::Rgba ink;
};

// The panel's alpha in pictures whose row asks for alpha; frame and ink stay opaque.
constexpr std::uint8_t SPRITE_PANEL_ALPHA = 160;

// The family of a picture, from its file stem ("sel_gameover_message").
enSpriteFamily SpriteFamily(std::string const& stem);
stSpritePalette SpritePalette(enSpriteFamily family);

// The city background a width x height picture of that stem is (-1 when it is none): it shows the
// city's skyline on the city's own sky colour instead of its family's panel.
int SpriteCityBackground(std::string const& stem, int width, int height);
nsToolkit::Rgba CitySky(int city);

// The panel colour of image id as its file holds it (alpha included; an empty frame's inside is
// clear where the row has alpha): what a picture test of the game compares a screen with.
nsToolkit::Rgba SpritePanelColour(int id);

enSpriteShape SpriteShape(std::string const& stem);

// The columns of a picture its words are set in, as fractions of its width: the whole picture but
// where a screen lays another picture over part of it, so that the two pictures' words stay apart.
struct stWordsColumns {
    float left = 0.0f;
    float right = 1.0f;
};
stWordsColumns SpriteWordsColumns(std::string const& stem);

// The rows of a picture its words are set in, as fractions of its height: the whole picture but
// where a screen shows only its upper part (the menus' operation guide, whose picture reaches
// below the screen's bottom edge) or lays other pictures over part of it (the title's lettering
// over its city background).
struct stWordsRows {
    float top = 0.0f;
    float bottom = 1.0f;
};
stWordsRows SpriteWordsRows(std::string const& stem);

// The city a picture names, in the courses' order (0 Chicago, 1 London, 2 San Francisco, 3 New
// York); -1 for none. Backgrounds of a city carry its skyline.
int SpriteCity(std::string const& stem);

// The words a picture shows, upper case: the table's words for the pictures a player reads in a
// play; else the stem's own words without its prefix, counters and effect suffixes. Never empty.
std::string SpriteWords(std::string const& stem);

// The words cut into one to three lines, the cut that lets them be set largest in a width x height
// box of a monospaced face.
std::vector<std::string> SpriteLines(std::string const& words, int width, int height);

}  // namespace nsDataGen
