/*
 * Turns the bytes of an animation file into lists per frame and answers questions about them. Read
 * walks a table of frame entries, each a first index and a count into one run of 64-byte elements,
 * and fills images and places in step, so that index k means the same element in both. The lookups
 * then use only these lists and frames.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// What the HUD tests read back from a written .anm file: its frame count and, per frame, the
// image ids of its elements (little-endian, bounds-checked; an unreadable file has no frames).
struct stHudAnmFile {
    int frames = 0;
    std::vector<std::vector<int>> images;  // per frame
    std::vector<std::vector<std::pair<float, float>>> places;  // per frame: each element's tx, ty

    // Does not check its range: the caller must have made sure that four bytes follow at.
    static std::int32_t Int(std::string const& bytes, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        std::int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }

    static float Float(std::string const& bytes, std::size_t at) {
        std::int32_t const bits = Int(bytes, at);
        float out;
        std::memcpy(&out, &bits, sizeof out);
        return out;
    }

    // Where the frame places the image's element (the first one), if it shows it.
    bool place(int frame, int image, float& x, float& y) const {
        if (frame < 0 || frame >= frames) return false;
        auto const& ids = images[static_cast<std::size_t>(frame)];
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (ids[k] == image) {
                x = places[static_cast<std::size_t>(frame)][k].first;
                y = places[static_cast<std::size_t>(frame)][k].second;
                return true;
            }
        }
        return false;
    }

    static stHudAnmFile Read(std::string const& bytes) {
        stHudAnmFile file;
        if (bytes.size() <= 8) return file;
        int const n = Int(bytes, 0);
        // Refuses a frame table that would run past the end. With n = 2 the entries are at 8 and
        // 16 and the elements begin at 24.
        if (n < 1 || 8 + 8 * static_cast<std::size_t>(n) > bytes.size()) return file;
        std::size_t const elements = 8 + 8 * static_cast<std::size_t>(n);
        for (int f = 0; f < n; ++f) {
            int const first = Int(bytes, 8 + 8 * static_cast<std::size_t>(f));
            int const count = Int(bytes, 12 + 8 * static_cast<std::size_t>(f));
            std::vector<int> ids;
            std::vector<std::pair<float, float>> at_;
            for (int k = 0; k < count; ++k) {
                std::size_t const at = elements + 64 * static_cast<std::size_t>(first + k);
                // One element out of range discards the whole file, including the frames already
                // read; an entry with count 0 never gets here and gives an empty frame.
                if (first < 0 || at + 64 > bytes.size()) return stHudAnmFile();
                ids.push_back(Int(bytes, at));
                at_.emplace_back(Float(bytes, at + 20), Float(bytes, at + 24));
            }
            file.images.push_back(ids);
            file.places.push_back(at_);
        }
        // Set only after all frames were read, so frames matches the length of both lists.
        file.frames = n;
        return file;
    }

    std::set<int> allImages() const {
        std::set<int> all;
        for (auto const& frame : images) all.insert(frame.begin(), frame.end());
        return all;
    }
    bool shows(int frame, int image) const {
        if (frame < 0 || frame >= frames) return false;
        for (int id : images[static_cast<std::size_t>(frame)]) {
            if (id == image) return true;
        }
        return false;
    }
};
