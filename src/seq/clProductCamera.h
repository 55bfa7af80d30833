#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One camera path of the finish camera: a record per frame at 60 frames per second, each an eye
// point, a target point (display units, in the own car's frame) and a roll angle in degrees. The
// race sequences read one of the three path files when they are built and play it around the own
// car after the goal. Main thread only.
//
// Path file (little-endian): int32 count N, then N records of seven float32 (eye x y z, target x y z,
// roll); bytes after them are not read.
class clProductCamera {
public:
    struct stCamData {
        float eye[3] = {};
        float target[3] = {};
        float roll = 0.0f;  // degrees
    };
    static constexpr std::size_t RECORD_SIZE = 28;
    static constexpr std::size_t HEADER_SIZE = 4;

    clProductCamera() = default;

    // Reads the path and resamples it to the application's frame rate. A file that cannot be read
    // or is refused leaves an empty path (count 0), with the reason kept.
    void Init(char const* path);

    // The file's bytes as a path; false, with the reason, for a short header, a negative count, a
    // count that the file's size does not hold (no reserve is made before the size is checked) or
    // a value that is not a finite number. *extra (when given): the bytes after the last record.
    static bool Decode(uint8_t const* data, std::size_t size, std::vector<stCamData>* records, std::string* error,
                       std::size_t* extra = nullptr);
    // The path resampled from 60 frames per second to a step of `step` frames of 60 (60 divided by
    // the frame rate): t starts at step, the record between int(t) and int(t) + 1 is taken while
    // int(t) + 1 < count.
    static std::vector<stCamData> Resample(std::vector<stCamData> const& records, float step);

    // The number of records held, one per frame at the application's frame rate; 0 for an empty
    // path. Index the path with this, never with the file's count.
    int32_t GetCount() const { return m_count; }
    // The file's record count (at 60 frames per second), 0 for an empty or refused path: the
    // path's length in frames at another rate is derived from it.
    int32_t GetFileCount() const { return m_file_count; }
    // The records to play, one per frame at the application's frame rate.
    std::vector<stCamData> const& GetRecords() const { return m_records; }
    bool IsEmpty() const { return m_records.empty(); }
    // Record i, held at the last one past the end; the zero record for an empty path.
    stCamData GetKey(int i) const;
    std::string const& GetError() const { return m_error; }

    // The eye and target offsets added to every record (none here: zero).
    float m_eye_offset[3] = {};
    float m_target_offset[3] = {};

private:
    int32_t m_count = 0;
    int32_t m_file_count = 0;
    std::vector<stCamData> m_records;
    std::string m_error;
};
