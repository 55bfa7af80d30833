/*
 * Plays interleaved 32-bit frames through ALSA and ties channel 0 of the shared mixer block to the
 * card's master volume. Opening goes in stages: the PCM device is opened and configured, the mixer
 * is looked up, and the resulting object takes over the handles and fills the block from the card.
 * After that the caller asks for room with wait, hands over frames with write, and passes volume
 * requests on with mixup. A missing master control does not prevent playback; the volume calls
 * then do nothing.
 */
#include "ZqOutput.h"

#include <alsa/asoundlib.h>

#include <cstdarg>

namespace {

// With a period of 256 frames, a buffer of 1024 frames is requested.
constexpr int BUFFER_PERIODS = 4;
constexpr long MIXER_SCALE = 100;  // the hardware-mixer block's volume range for the master

// The library prints its own complaints (missing cards, unknown devices) on standard error; the
// driver reports failures itself in one line.
void QuietErrors(char const*, int, char const*, int, char const*, ...) {}

// Owns the PCM and mixer handles from construction on. The master element belongs to the mixer and
// goes with it, so it is not released separately; both mixer pointers are null when the card
// offers no usable control.
class ZqAlsaOutput : public ZqOutput {
public:
    ZqAlsaOutput(snd_pcm_t* pcm, snd_mixer_t* mixer, snd_mixer_elem_t* master)
        : m_pcm(pcm), m_mixer(mixer), m_master(master) {}
    ~ZqAlsaOutput() override {
        // Drop discards what is still queued, so closing does not wait for the buffer to play out.
        snd_pcm_drop(m_pcm);
        snd_pcm_close(m_pcm);
        if (m_mixer) {
            snd_mixer_close(m_mixer);
        }
    }
    char const* name() const override { return "alsa"; }

    int wait(int milliseconds) override {
        snd_pcm_sframes_t avail = snd_pcm_avail_update(m_pcm);
        // Fewer than 256 free frames counts as no room yet. The space is queried again after the
        // wait, because snd_pcm_wait tells only that it ended, not how many frames are free.
        if (avail >= 0 && avail < 256) {
            snd_pcm_wait(m_pcm, milliseconds);
            avail = snd_pcm_avail_update(m_pcm);
        }
        // A negative value is an error code, such as an underrun. Recovery prepares the stream
        // again, and returning 0 makes this round report no room; a later call sees the emptied
        // buffer.
        if (avail < 0) {
            snd_pcm_recover(m_pcm, static_cast<int>(avail), 1);
            return 0;
        }
        return static_cast<int>(avail);
    }

    int start() override {
        // The start threshold may already have set the stream running, and snd_pcm_start fails on
        // a running stream, so that case counts as success.
        if (snd_pcm_state(m_pcm) == SND_PCM_STATE_RUNNING) {
            return 0;
        }
        return snd_pcm_start(m_pcm) == 0 ? 0 : 1;
    }

    int write(int32_t const* frames, int count) override {
        // The count is in frames, one sample for each channel, and fewer may be accepted than
        // offered. After an error the frames are not retried here: the stream is recovered and 0
        // tells the caller that none were taken.
        snd_pcm_sframes_t const written = snd_pcm_writei(m_pcm, frames, static_cast<snd_pcm_uframes_t>(count));
        if (written < 0) {
            snd_pcm_recover(m_pcm, static_cast<int>(written), 1);
            return 0;
        }
        return static_cast<int>(written);
    }

    void mixup(ZQADRV_HWMP* hwmp) override {
        // The acquire load keeps the volume reads below from moving ahead of the flag check.
        if (!m_master || __atomic_load_n(&hwmp->flag[0], __ATOMIC_ACQUIRE) == 0) {
            return;
        }
        // Clearing comes before the volumes are read, so a request raised while they are being
        // applied sets the flag again and is served by the next call instead of being wiped.
        ZqAdrvStore(hwmp->flag[0], 0);
        long low = 0;
        long high = 0;
        snd_mixer_selem_get_playback_volume_range(m_master, &low, &high);
        // Maps 0 to 100 onto the card's own range: with a range of 0 to 87, a volume of 50 becomes
        // 87 * 50 / 100 = 43, as the division cuts off the fraction.
        long const left = low + (high - low) * static_cast<long>(ZqAdrvLoad(hwmp->vol[0][0])) / MIXER_SCALE;
        long const right = low + (high - low) * static_cast<long>(ZqAdrvLoad(hwmp->vol[0][1])) / MIXER_SCALE;
        snd_mixer_selem_set_playback_volume(m_master, SND_MIXER_SCHN_FRONT_LEFT, left);
        snd_mixer_selem_set_playback_volume(m_master, SND_MIXER_SCHN_FRONT_RIGHT, right);
    }

    int mixerStatus(int channel) const override { return channel == 0 && m_master ? 1 : 0; }

    // Channel 0 of the block mirrors the card's master volume, scaled to 0..100.
    void readMaster(ZQADRV_HWMP* hwmp) {
        // All channels are zeroed first, so those other than 0, and channel 0 too when there is no
        // master, show a maximum of 0.
        for (int ch = 0; ch < ZQADRV_HWMIXER_CHANNELS; ++ch) {
            ZqAdrvStore(hwmp->max[ch], 0);
            ZqAdrvStore(hwmp->vol[ch][0], 0);
            ZqAdrvStore(hwmp->vol[ch][1], 0);
            ZqAdrvStore(hwmp->flag[ch], 0);
        }
        if (!m_master) {
            return;
        }
        long low = 0;
        long high = 0;
        long left = 0;
        long right = 0;
        snd_mixer_selem_get_playback_volume_range(m_master, &low, &high);
        snd_mixer_selem_get_playback_volume(m_master, SND_MIXER_SCHN_FRONT_LEFT, &left);
        snd_mixer_selem_get_playback_volume(m_master, SND_MIXER_SCHN_FRONT_RIGHT, &right);
        // A card that reports an empty range would otherwise cause a division by zero below.
        long const span = high > low ? high - low : 1;
        ZqAdrvStore(hwmp->max[0], MIXER_SCALE);
        // The reverse of the scaling in mixup, again rounded down: 43 in a range of 0 to 87 reads
        // back as 49, so a volume set to 50 need not return as exactly 50.
        ZqAdrvStore(hwmp->vol[0][0], static_cast<uint32_t>((left - low) * MIXER_SCALE / span));
        ZqAdrvStore(hwmp->vol[0][1], static_cast<uint32_t>((right - low) * MIXER_SCALE / span));
    }

private:
    snd_pcm_t* m_pcm;
    snd_mixer_t* m_mixer;
    snd_mixer_elem_t* m_master;
};

// Each step runs only if those before it succeeded, so result holds the first failure and its text
// ends up in error. The caller keeps ownership of pcm and closes it on false.
bool Configure(snd_pcm_t* pcm, int channels, int rate, int periodFrames, std::string& error) {
    snd_pcm_hw_params_t* hw = nullptr;
    // Allocated on the stack, so no path out of the function has to free it.
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(periodFrames);
    snd_pcm_uframes_t buffer = period * BUFFER_PERIODS;
    int result = snd_pcm_hw_params_any(pcm, hw);
    if (result >= 0) result = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (result >= 0) result = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S32_LE);
    if (result >= 0) result = snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(channels));
    // The final 0 demands exactly this rate, whereas the period and buffer sizes below may be
    // adjusted; those calls write the chosen sizes back into their arguments.
    if (result >= 0) result = snd_pcm_hw_params_set_rate(pcm, hw, static_cast<unsigned>(rate), 0);
    if (result >= 0) result = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
    if (result >= 0) result = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (result >= 0) result = snd_pcm_hw_params(pcm, hw);
    if (result < 0) {
        error = std::string("cannot set 6 channels of signed 32-bit samples at 48000 Hz: ") + snd_strerror(result);
        return false;
    }
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    result = snd_pcm_sw_params_current(pcm, sw);
    // Playback starts by itself once the buffer is full, also after an underrun.
    if (result >= 0) result = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer);
    // Lets snd_pcm_wait wake up once a whole period is free.
    if (result >= 0) result = snd_pcm_sw_params_set_avail_min(pcm, sw, static_cast<snd_pcm_uframes_t>(periodFrames));
    if (result >= 0) result = snd_pcm_sw_params(pcm, sw);
    if (result < 0) {
        error = std::string("cannot set the start threshold: ") + snd_strerror(result);
        return false;
    }
    return true;
}

// The card's "Master" playback control, when the default mixer has one.
snd_mixer_elem_t* OpenMaster(snd_mixer_t** mixer) {
    *mixer = nullptr;
    // Each failure path leaves the mixer pointer null and closes what was opened, so the caller
    // gets either a mixer with a master element or neither.
    if (snd_mixer_open(mixer, 0) < 0) {
        *mixer = nullptr;
        return nullptr;
    }
    if (snd_mixer_attach(*mixer, "default") < 0 || snd_mixer_selem_register(*mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(*mixer) < 0) {
        snd_mixer_close(*mixer);
        *mixer = nullptr;
        return nullptr;
    }
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, "Master");
    snd_mixer_elem_t* const master = snd_mixer_find_selem(*mixer, id);
    if (!master || !snd_mixer_selem_has_playback_volume(master)) {
        snd_mixer_close(*mixer);
        *mixer = nullptr;
        return nullptr;
    }
    return master;
}

}  // namespace

std::unique_ptr<ZqOutput> ZqOpenAlsa(std::string const& device, int channels, int rate, int periodFrames,
                                     ZQADRV_HWMP* hwmp, std::string& error) {
    // The handler applies to the whole process and is set before the open, which is where
    // complaints about absent devices arise.
    snd_lib_error_set_handler(QuietErrors);
    snd_pcm_t* pcm = nullptr;
    int const result = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0) {
        error = "cannot open \"" + device + "\": " + snd_strerror(result);
        return nullptr;
    }
    // No output object owns the device yet, so it has to be closed here.
    if (!Configure(pcm, channels, rate, periodFrames, error)) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* const master = OpenMaster(&mixer);
    auto output = std::make_unique<ZqAlsaOutput>(pcm, mixer, master);
    // Replaces the block's previous contents with the card's actual volume, so the program starts
    // from what the card is set to.
    output->readMaster(hwmp);
    return output;
}
