#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"
#include "system/clFiber.h"

#include <array>
#include <memory>

// After the race of a player without PIN: the nitro information with the player's own car, then
// the PIN offer and, after a yes, PIN registration, both run as this screen's children (built
// suspended with it, the registration killed unrun on a no); a registered PIN closes with the
// explosion. Publishes join state 23 every frame; ends with next-sequence id 0.
class clSeqNitroInfoToPinRegisterThread : public clFiber {
public:
    static constexpr char const* NAME = "nitro info to pin register";
    static constexpr int JOIN_STATE = 23;
    static constexpr int NITRO_FRAMES = 480;
    static constexpr int CUE_COUNT = 11;
    static constexpr int NITRO_CUES = 9;  // the first nine cues belong to the nitro animation
    // The cue sounds, in the order of the cue frames of the sheet's row "GetNitro".
    static constexpr int se_arr[CUE_COUNT] = {177, 31, 31, 20, 23, 178, 21, 24, 22, 20, 180};
    // The nitro animation's pictures of the car, and their replacements by car id 1-8.
    static constexpr int img_rep_base_id[4] = {423, 827, 424, 828};
    static constexpr int img_rep_chg_id[4][8] = {
        {1105, 1214, 1110, 1108, 757, 907, 823, 1165},
        {1290, 1481, 1294, 1292, 1169, 1238, 1216, 1376},
        {1106, 1215, 1111, 1109, 758, 908, 824, 1166},
        {1291, 1482, 1295, 1293, 1170, 1239, 1217, 1377},
    };

    // The nitro information animation (file 80), showing the own car.
    class clGetNitroBG : public cl2DAnimeBase {
    public:
        static constexpr int ANIME = 80;
        explicit clGetNitroBG(int car);
        ~clGetNitroBG() override;
        // Hides the animation.
        void Decide() override;
        void Update() override;
        void Draw() override;

    private:
        std::array<int, 6> m_loaded{};  // the car's four pictures and the two title pictures
    };

    // The closing explosion (file 78), hidden until Decide plays it once.
    class clNitroExplosionBG : public cl2DAnimeBase {
    public:
        static constexpr int ANIME = 78;
        clNitroExplosionBG();
        ~clNitroExplosionBG() override;
        void Decide() override;
        void Update() override;
        void Draw() override;
    };

    clSeqNitroInfoToPinRegisterThread();
    ~clSeqNitroInfoToPinRegisterThread() override;
    void Draw() override;
    void Run(void* argument);
    // One frame: both animations and the lamps advance, join state 23, then the turn ends.
    void Yield();

    std::array<int, CUE_COUNT> const& GetCueFrames() const;
    clGetNitroBG const& GetNitro() const;

private:
    void PlayCues(int first, int end, int frame, bool reached);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen in a free fiber slot, new (the race suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateNitroInfoToPinRegister();
// Runs the screen on its own until it ends; returns the next-sequence id.
int SeqNitroInfoToPinRegister();
