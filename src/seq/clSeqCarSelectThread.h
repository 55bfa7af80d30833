#pragma once

#include "system/clFiber.h"

#include <memory>

class clCarLogo;
class clLampPack;
class clOperationManual;
class clSpriteAnime;
class clTimeCount;

// The car tables of the entry menus, by menu position 0-7.
namespace nsCarSelectMenu {
constexpr int POSITION_COUNT = 8;
constexpr int FIRST_POSITION = 3;
constexpr int CarId[POSITION_COUNT] = {1, 2, 4, 3, 7, 8, 5, 6};
// Menu position of car id - 1.
constexpr int Car_Tbl[POSITION_COUNT] = {0, 1, 3, 2, 6, 7, 4, 5};
constexpr int CarColorId[POSITION_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int car_voice_id[POSITION_COUNT] = {124, 123, 125, 126, 127, 128, 129, 130};
// The first of each car's eight swatch pictures, by car id - 1.
constexpr int color_table_s[POSITION_COUNT] = {1338, 1533, 1354, 1346, 1362, 1541, 1463, 1471};
constexpr int color_table_l[POSITION_COUNT] = {1306, 1517, 1322, 1314, 1330, 1525, 1447, 1455};
// Palette frame at which the swatches open around a colour position (position 3 opens at 0).
constexpr int appera_frame[POSITION_COUNT] = {210, 250, 290, 0, 330, 370, 410, 450};
}  // namespace nsCarSelectMenu

// Car id of menu position i, 0 outside 0-7.
int GetCarSelectCarId(int i);
// Body colour id of swatch position i, 0 outside 0-7.
int GetCarColorId(int i);

// Car select, the first screen of a paid play: one of eight cars with the wheel and the pedal,
// then body colour and gearbox, each against its countdown, every choice written at once into
// the own race entry. In colour-only mode the car stays and only colour and gearbox are chosen.
// While the PIN overlay is open the screen freezes and hides its menu widgets.
struct stSeqScreenLog;

class clSeqCarSelectThread : public clFiber {
public:
    static constexpr char const* NAME = "car select";

    clSeqCarSelectThread();
    ~clSeqCarSelectThread() override;

    void Run(void* argument);
    void Draw() override;
    // One frame of the widgets' updates, then the fiber's turn ends.
    void Yield();

    void SetColorOnly(bool colorOnly) { m_color_only = colorOnly; }

    // Steps of the body.
    void SetPinInit();
    void SetAnimetion();
    void InitGameSet(int menuPosition, int swatchPosition);
    void ChangeColor(int oldPosition, int newPosition);
    void ChangeTransmission(int gearbox);
    void DecideColor();
    void DecideTransmission();

    // What the screen shows, for its owner's tests.
    int GetCursor() const;
    int GetCarId() const;
    int GetCount() const;
    int GetColorPosition() const;
    int GetTransmission() const;
    int GetDrawDelay() const { return m_draw_delay; }
    clCarLogo* GetLogo() const { return m_logo.get(); }
    clSpriteAnime* GetPalette() const;
    clLampPack const* GetLamp() const;
    clOperationManual* GetGuide() const { return m_guide.get(); }
    clTimeCount* GetCountdown() const { return m_count.get(); }

private:
    struct stPimpl;

    bool PinPlayerOrEntered() const;
    void WriteCar(int carId);
    void WriteColor(int colorId);
    void WriteTransmission(int gearbox);
    // `log` tells when the car menu first reads the wheel and the pedal.
    void ChooseCar(stSeqScreenLog const& log);
    void ChooseColorAndTransmission();
    void YieldUntil(bool (clSeqCarSelectThread::*done)() const);

    float m_seconds = 0.0f;    // s since the last countdown step
    int m_draw_delay = 0;      // frames in which the menu widgets are not drawn
    bool m_color_only = false; // set by the launcher
    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clOperationManual> m_guide;
    std::unique_ptr<clCarLogo> m_logo;
    std::unique_ptr<clTimeCount> m_count;
};

// Builds car select suspended-ready in a free slot (the caller suspends it at once); null, with
// a log line, when no slot is free.
clFiber* CreateSeqCarSelect(bool colorOnly);
// Runs car select on its own until it ends; returns the next-sequence id.
int SeqCarSelect();
