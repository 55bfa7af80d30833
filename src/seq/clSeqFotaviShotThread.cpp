/*
 * Runs one photo session as a fiber: Run steps the frame animation, the guiding voices and the
 * countdown, and gives its turn away through the class's own Yield, which also advances the
 * sprites, the lamps and the camera. Fiber and drawing meet in m_capture_request and photoStored:
 * the fiber asks for the picture at the shutter, the next Draw copies it into the image slot, and
 * Run reads the outcome after the shutter animation. The count is set only by the constructor, so
 * one object serves one session.
 */
#include "seq/clSeqFotaviShotThread.h"

#include "audio/SNDInterface.h"
#include "common/clConfig.h"
#include "common/clImageResourceManager.h"
#include "common/clMenuParamSheet.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/clFotaviCapture.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clInputDevice.h"
#include "system/clLampPack.h"
#include "testmode/clTestMode.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

constexpr float FRAME_SECONDS = 0.016667f;  // s of one frame at 60 frames per second
constexpr int DUMP_HOLD_BUTTON = 0x10;
constexpr int DUMP_TRIGGER_BUTTON = 0x8;

// "start_count" of the row "FotaviShot", read from the file as it is now; 0 when the sheet, the
// row or the column is missing.
int StartCount() {
    // The clamp keeps the result a valid index into count_list: a sheet value of 12 gives 9 and a
    // negative one gives 0, with which Run goes straight to the shutter.
    clMenuParamSheet const sheet{clMenuParamSheet::stFromDisk{}};
    int const row = sheet.row("FotaviShot");
    int const column = sheet.column("start_count");
    int const count = row >= 0 && column >= 0 ? sheet.cellInt(column, row) : 0;
    return std::clamp(count, 0, clSeqFotaviShotThread::MAX_COUNT);
}

// A voice the screen repeats starts again from its beginning.
void Play(int id) {
    auto const oneshot = static_cast<nsAudio::emOneshotType>(id);
    if (nsAudio::SNDOneshotIsPlaying(oneshot)) {
        nsAudio::SNDOneshotStop(oneshot);
    }
    nsAudio::SNDOneshotPlay(oneshot);
}

bool CameraError() {
    clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
    return camera == nullptr || camera->IsError();
}

}  // namespace

struct clSeqFotaviShotThread::stPimpl {
    int voice = 0;         // index into fotavi_voice of the guiding voice last started
    int count = 0;         // the count shown
    float seconds = 0.0f;  // s since the count last stepped
    clSpriteAnime frame;
    clSpriteAnime start;
    bool photoInvalid = false;  // the camera failed during the count (AUTO): no photo is kept
    bool photoStored = false;   // a draw stored the picture into the photo slot
    clLampPack lamps;
};

clSeqFotaviShotThread::clSeqFotaviShotThread()
    : m_pimpl(std::make_unique<stPimpl>()), m_capture(std::make_unique<clFotaviCapture>()) {
    stPimpl& p = *m_pimpl;
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_STATE;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_STATE);
    }
    p.frame.setAnime(FRAME_ANIME, ANM_HOLD, 0, 30, 1);
    p.start.setAnime(START_ANIME, ANM_VANISH, 0, 0, 1);
    p.lamps.SetType(clLampPack::TYPE_GAME_MENU);
    p.lamps.m_view_on = true;  // the decided lamp
    p.count = StartCount();
    // The sprite carries image 440 where the digit belongs, and the replacement puts the digit of
    // the count there, so a count of 5 shows image 442.
    p.frame.setImageReplace(DIGIT_PLACEHOLDER, count_list[p.count]);
    p.frame.loadSprite();
    p.start.loadSprite();
    // The count ends on 0, whose digit is taken with the others.
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : count_list) {
            images->load(id);
        }
    }
}

clSeqFotaviShotThread::~clSeqFotaviShotThread() {
    m_pimpl->frame.freeSprite();
    m_pimpl->start.freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : count_list) {
            images->free(id, false);
        }
    }
    m_capture.reset();
    m_pimpl.reset();
}

int clSeqFotaviShotThread::GetCount() const {
    return m_pimpl->count;
}

bool clSeqFotaviShotThread::IsPhotoInvalid() const {
    return m_pimpl->photoInvalid;
}

void clSeqFotaviShotThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.frame.update();
    p.lamps.Update();
    p.start.update();
    m_capture->Poll();
    clFiber::Yield();
}

// A step from 5 to 4 plays the count sound, 4 to 3 plays voice 151 and 2 to 1 plays voice 153; the
// step to 0 is silent here because Run follows it with the shutter sound. Restarting the seconds
// means that a press gives the next digit its full second.
void clSeqFotaviShotThread::DownCount() {
    stPimpl& p = *m_pimpl;
    p.count = std::clamp(p.count - 1, 0, 10);
    if (p.count > 3) {
        Play(SE_COUNT);
    } else if (p.count >= 1) {
        Play(fotavi_one_shot[p.count - 1]);
    }
    p.frame.setImageReplace(DIGIT_PLACEHOLDER, count_list[std::min(p.count, MAX_COUNT)]);
    p.frame.setAnime(ANM_LOOP, 30, 60, 1);
    p.seconds = 0.0f;
}

// The frame number counts passes of this loop from 1, so the default stopFrame of -1 matches none.
// A segment that is bound before stopFrame is reached takes no picture.
void clSeqFotaviShotThread::PlayFrameSegment(int const start, int const count, int const stopFrame) {
    stPimpl& p = *m_pimpl;
    p.frame.setAnime(ANM_HOLD, start, count, 1);
    for (int frame = 1; !p.frame.isBound(); ++frame) {
        if (frame == stopFrame) {
            // The camera is stopped before the request is set, so the Draw that answers it reads
            // the final picture. After a camera error no request is made and photoStored stays
            // false.
            m_capture->End();
            m_capture_request = !p.photoInvalid;
        }
        Yield();
    }
}

void clSeqFotaviShotThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    clInputDevice const* const input = clInputDevice::getInstance();

    Play(fotavi_voice[0]);
    m_capture->Begin();
    if (game != nullptr) {
        game->m_attract = false;  // no background updates while the photo is taken
    }
    while (!p.frame.isBound()) {
        Yield();
    }
    p.frame.setAnime(ANM_LOOP, 30, 60, 1);
    Play(SE_COUNT);
    Yield();

    while (p.count > 0) {
        // The index test comes first because voice becomes 3, one past the array, once the last
        // guiding voice has ended. A countdown that finishes earlier leaves the remaining voices
        // unplayed.
        if (p.voice < 3 && !nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(fotavi_voice[p.voice]))) {
            ++p.voice;
            if (p.voice < 3) {
                Play(fotavi_voice[p.voice]);
            }
        }
        p.seconds += clAppSystem::CurrentFramePer() * FRAME_SECONDS;
        bool const pressed = input != nullptr &&
                             input->getTrigger(clInputDevice::BUTTON_VIEW_CHANGE, clInputDevice::DEVICE_ALL);
        // At 60 frames a second the sum passes 1 after about 60 passes. A press in the same frame
        // as the full second still takes off one count, not two.
        if (static_cast<int>(p.seconds) > 0 || pressed) {
            DownCount();
        }
        // In MANUAL the camera's state is not consulted: the photo is whatever it delivered.
        if (clFotaviCapture::CameraPowerAuto() && CameraError()) {
            p.photoInvalid = true;
        }
        Yield();
    }

    Play(SE_SHUTTER);
    PlayFrameSegment(90, 30, SHUTTER_STOP_FRAME);
    PlayFrameSegment(120, 30);
    // Only a photo that reached the slot counts as taken.
    if (game != nullptr) {
        // The request was made at pass 10 of the first segment; the passes after it give Draw its
        // turn before the result is read here.
        game->m_photo_taken = p.photoStored;
    }
    for (int frame = 0; frame < HOLD_FRAMES; ++frame) {
        Yield();
    }
    PlayFrameSegment(150, 30);
    if (p.photoInvalid) {
        if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
            images->clearFotavi(PHOTO_IMAGE);
        }
    }
    if (game != nullptr) {
        game->m_attract = true;
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

// Writes the current picture when the trigger button goes down while the hold button is held, and
// only with CAMERA_DEBUG set. An error in creating the directory is ignored because the stream
// test after the write reports the failure.
void clSeqFotaviShotThread::DeveloperDump() const {
    clConfig const* const config = clConfig::getInstance();
    clInputDevice const* const input = clInputDevice::getInstance();
    if (config == nullptr || !config->CAMERA_DEBUG || input == nullptr ||
        !input->getButton(DUMP_HOLD_BUTTON, clInputDevice::DEVICE_ALL) ||
        !input->getTrigger(DUMP_TRIGGER_BUTTON, clInputDevice::DEVICE_ALL)) {
        return;
    }
    static int dumps = 0;  // numbers the dumps for the life of the process
    char path[64];
    std::snprintf(path, sizeof path, DUMP_PATTERN, dumps++);
    boost::system::error_code ignored;
    boost::filesystem::create_directories("./screenshot", ignored);
    std::vector<std::uint8_t> const photo = m_capture->GetPhoto();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    if (!out) {
        std::printf("[SEQ] %s: could not write %s\n", NAME, path);
    }
}

// A request is answered once, whether or not the slot accepted the picture, so a failed store is
// not retried and leaves photoStored false.
void clSeqFotaviShotThread::Draw() {
    stPimpl& p = *m_pimpl;
    if (m_capture_request) {
        std::vector<std::uint8_t> const photo = m_capture->GetPhoto();
        clImageResourceManager* const images = clImageResourceManager::getInstance();
        p.photoStored = images != nullptr && images->setFotaviBuffer(PHOTO_IMAGE, photo.data(), FOTAVI_BUFFER_SIZE) > 0;
        m_capture_request = false;
    }
    DeveloperDump();
    clFotaviCapture::DrawPicture();
    p.frame.draw();
    p.start.draw();
}

int SeqFotaviShot() {
    return RunScreen<clSeqFotaviShotThread>(clSeqFotaviShotThread::NAME);
}

// Without a configuration object the camera is taken as in use and has to pass the checks; without
// a test-mode object the manual switch counts as off.
bool FotaviShotAllowed() {
    clConfig const* const config = clConfig::getInstance();
    if (config != nullptr && !config->USE_CAMERA_DEVICE) {
        return true;
    }
    if (CameraError()) {
        return false;
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    return clFotaviCapture::CameraPowerAuto() || (testMode != nullptr && testMode->m_camera_manual_flag);
}
