// The attract pages' sample pictures leave every word readable: the pictures an animation lays over
// another picture's words, the camera-stop notice laid over the pages without a camera and the network
// notice laid over the title and the replay while the link group is not agreed, cover none of its
// letters, the live camera page's and the replay's first movie's pictures lie clear of the credit
// console's lines, and the first movie's clear of the HUD's badges of the rivals behind.
#include "datagen/AttractPagesSample.h"
#include "datagen/AttractTitleSample.h"
#include "datagen/DressUpListAttractSample.h"
#include "datagen/MenuCommonSample.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpritePicture.h"
#include "datagen/SpriteWords.h"

#include "common/clFotaviImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "race_console/clRivalMarkerBack.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct stBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = -1.0f;  // exclusive; right <= left: empty
    float bottom = -1.0f;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Meets(stBox const& other) const {
        return !Empty() && !other.Empty() && left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, stBox const& b) {
    return out << "[" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// A picture with the colour its letters are drawn in.
struct stWorded {
    nsToolkit::stImage image;
    nsToolkit::Rgba ink{};
};

// The picture the sample tree holds for image id, as the generator draws it.
stWorded Picture(int id) {
    for (int const notice : {72, 73}) {
        nsToolkit::stImage word = nsDataGen::NoticeWordPicture(notice);
        std::size_t const middle = 4 * (static_cast<std::size_t>(word.height / 2) * word.width);
        bool const thisOne = ImageFileList[id].fileName == ImageFileList[notice == 72 ? 677 : 752].fileName;
        if (thisOne) {
            // The notice's word: its most common opaque colour across the middle row.
            std::map<std::vector<int>, int> counts;
            for (int x = 0; x < word.width; ++x) {
                std::uint8_t const* p = &word.rgba[middle + 4 * static_cast<std::size_t>(x)];
                if (p[3] == 255) ++counts[{p[0], p[1], p[2]}];
            }
            auto const most = std::max_element(counts.begin(), counts.end(),
                                               [](auto const& a, auto const& b) { return a.second < b.second; });
            nsToolkit::Rgba ink{};
            if (most != counts.end()) {
                ink = {static_cast<std::uint8_t>(most->first[0]), static_cast<std::uint8_t>(most->first[1]),
                       static_cast<std::uint8_t>(most->first[2]), 255};
            }
            return {std::move(word), ink};
        }
    }
    stImageFileData const& row = ImageFileList[id];
    nsToolkit::Rgba const ink = nsDataGen::SpritePalette(nsDataGen::SpriteFamily(nsDataGen::StemOf(row.fileName))).ink;
    for (nsDataGen::stSamplePicture& sample : nsDataGen::AttractPictures()) {
        if (sample.id == id) return {std::move(sample.image), ink};
    }
    int const w = static_cast<int>(row.realSize[0]);
    int const h = static_cast<int>(row.realSize[1]);
    return {nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0), ink};
}

// The box of an image's pixels that `counts` takes (given each pixel's RGBA bytes); empty when none.
stBox BoxOfPixels(nsToolkit::stImage const& image, std::function<bool(std::uint8_t const*)> const& counts) {
    int left = image.width;
    int top = image.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!counts(&image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)])) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right < 0) return {};
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)};
}

// The box of a picture's letters: the pixels drawn in (nearly) its ink colour.
stBox LetterBox(stWorded const& picture) {
    return BoxOfPixels(picture.image, [&picture](std::uint8_t const* p) {
        bool ink = p[3] > 128;
        for (int c = 0; c < 3; ++c) ink = ink && std::abs(p[c] - picture.ink[static_cast<std::size_t>(c)]) < 24;
        return ink;
    });
}

stBox LetterBoxOf(int id) {
    static std::map<int, stBox> boxes;
    auto const found = boxes.find(id);
    if (found != boxes.end()) return found->second;
    return boxes[id] = LetterBox(Picture(id));
}

// Where an element puts a box of its picture on the layer (the samples neither turn nor mirror).
stBox OnLayer(stSpriteAnimeElement const& e, stBox const& box) {
    return {e.tx + box.left * e.a, e.ty + box.top * e.d, e.tx + box.right * e.a, e.ty + box.bottom * e.d};
}

stBox Whole(int id) {
    return {0.0f, 0.0f, ImageFileList[id].realSize[0], ImageFileList[id].realSize[1]};
}

bool Shown(stSpriteAnimeElement const& e) {
    return e.mul[3] > 0;
}

std::string AnimationBytes(std::vector<nsDataGen::stSampleAnime> const& animes, int number) {
    for (nsDataGen::stSampleAnime const& anime : animes) {
        if (anime.number == number) return anime.bytes;
    }
    return {};
}

struct stPageAnime {
    char const* page;
    std::string bytes;
};

// The animations of the pages that lay the camera-stop notice over themselves: the title, the
// attract replay's first movie and its icons, the live camera page and the waiting challengers.
std::vector<stPageAnime> NoticePages() {
    return {
        {"title", AnimationBytes(nsDataGen::AttractTitleAnimes(), 117)},
        {"title badge", AnimationBytes(nsDataGen::AttractTitleAnimes(), 118)},
        {"title link mark", AnimationBytes(nsDataGen::AttractTitleAnimes(), 71)},
        {"replay movie", AnimationBytes(nsDataGen::DressUpListAttractAnimes(), 1)},
        {"replay icons", AnimationBytes(nsDataGen::DressUpListAttractAnimes(), 2)},
        {"live camera", AnimationBytes(nsDataGen::AttractPagesAnimes(), 6)},
        {"waiting challengers", AnimationBytes(nsDataGen::AttractPagesAnimes(), 69)},
    };
}

TEST(AttractNoticeSampleAudit, TheReplaysRacerPicturesCoverNoLetterOfItsBanner) {
    std::vector<std::vector<stSpriteAnimeElement>> const frames =
        AnmFrames(AnimationBytes(nsDataGen::DressUpListAttractAnimes(), 1));
    ASSERT_FALSE(frames.empty());
    int banners = 0;
    std::map<int, std::string> covering;  // image: the first frame it covers the letters on
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (stSpriteAnimeElement const& banner : frames[f]) {
            if (banner.image < 709 || banner.image > 716 || !Shown(banner)) continue;
            ++banners;
            stBox const letters = OnLayer(banner, LetterBoxOf(banner.image));
            ASSERT_FALSE(letters.Empty()) << "the banner reads";
            for (stSpriteAnimeElement const& other : frames[f]) {
                stBox const covered = OnLayer(other, Whole(other.image));
                if (&other == &banner || !Shown(other) || !covered.Meets(letters) || covering.count(other.image) > 0) {
                    continue;
                }
                std::ostringstream where;
                where << "frame " << f << ": at " << covered << " over the banner's letters " << letters;
                covering[other.image] = where.str();
            }
        }
    }
    EXPECT_GT(banners, 0);
    for (auto const& cover : covering) {
        ADD_FAILURE() << "image " << cover.first << ", " << cover.second;
    }
}

// The replay's HUD stands the photo badge of each rival behind (the photo's size at the sample
// sheet's largest badge size, 1.0) on the screen's lower edge, and a rival far to a side at the
// edge's band: its middle held EDGE_X from the left or right edge, its foot anywhere up to TOP_Y.
// The first movie, drawn over the HUD, keeps out of those places, so no badge is hidden or crossed.
TEST(AttractNoticeSampleAudit, TheReplaysFirstMovieKeepsOutOfWhereTheRearRivalsBadgesStand) {
    float const w = 1360.0f;
    float const h = 768.0f;
    float const badgeW = static_cast<float>(FOTAVI_SIZE_W);
    float const badgeH = static_cast<float>(FOTAVI_SIZE_H);
    float const side = clRivalMarkerBack::EDGE_X + badgeW / 2.0f;
    ASSERT_GE(clRivalMarkerBack::TOP_Y - badgeH, 0.0f) << "a side badge reaches from the top to the bottom";
    stBox const badges[] = {
        {0.0f, h - badgeH, w, h},  // the lower edge
        {0.0f, 0.0f, side, h},     // the left edge
        {w - side, 0.0f, w, h},    // the right edge
    };
    std::vector<std::vector<stSpriteAnimeElement>> const frames =
        AnmFrames(AnimationBytes(nsDataGen::DressUpListAttractAnimes(), 1));
    ASSERT_FALSE(frames.empty());
    std::map<int, std::string> crossing;  // image: the first frame it meets a badge's place on
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (stSpriteAnimeElement const& e : frames[f]) {
            if (!Shown(e)) continue;
            stBox const picture = OnLayer(e, Whole(e.image));
            for (stBox const& place : badges) {
                if (!picture.Meets(place) || crossing.count(e.image) > 0) continue;
                std::ostringstream where;
                where << "frame " << f << ": at " << picture << " over the badges' place " << place;
                crossing[e.image] = where.str();
            }
        }
    }
    for (auto const& cross : crossing) {
        ADD_FAILURE() << "image " << cross.first << ", " << cross.second;
    }
}

// The box of a credit console picture's drawn pixels: its letters and their shadow.
stBox DrawnBox(nsToolkit::stImage const& image) {
    return BoxOfPixels(image, [](std::uint8_t const* p) { return p[3] > 128; });
}

// The credit console's animations: its coin, link and credit lines, which every notice page shows.
constexpr int CREDIT_CONSOLE[3] = {57, 58, 65};

// The box of the letters a page's picture shows: the credit console's pictures are drawn words
// (with their shadow), the others read in their family's ink.
stBox PageLetterBoxOf(int id) {
    static std::map<int, stBox> boxes;
    auto const found = boxes.find(id);
    if (found != boxes.end()) return found->second;
    nsToolkit::stImage const console = nsDataGen::MenuCommonPicture(id);
    return boxes[id] = console.rgba.empty() ? LetterBoxOf(id) : DrawnBox(console);
}

// Every page frame's letters that a frame of notice animation `number` covers, one line per
// picture covered: "page, image n: where".
std::vector<std::string> LettersCoveredByNotice(int number, std::vector<stPageAnime> const& pages) {
    std::vector<std::vector<stSpriteAnimeElement>> const notice = AnmFrames(nsDataGen::NoticeAnimation(number));
    std::vector<std::string> out;
    if (notice.empty()) return {"notice " + std::to_string(number) + " has no frame"};
    for (stPageAnime const& page : pages) {
        std::vector<std::vector<stSpriteAnimeElement>> const frames = AnmFrames(page.bytes);
        if (frames.empty()) out.push_back(std::string(page.page) + " has no frame");
        std::map<int, std::string> covered;  // image: the first notice frame and page frame
        for (std::size_t n = 0; n < notice.size(); ++n) {
            for (stSpriteAnimeElement const& word : notice[n]) {
                stBox const warning = OnLayer(word, LetterBoxOf(word.image));
                if (warning.Empty()) return {"notice " + std::to_string(number) + " reads nothing"};
                for (std::size_t f = 0; f < frames.size(); ++f) {
                    for (stSpriteAnimeElement const& e : frames[f]) {
                        stBox const letters = OnLayer(e, PageLetterBoxOf(e.image));
                        if (!Shown(e) || !warning.Meets(letters) || covered.count(e.image) > 0) continue;
                        std::ostringstream where;
                        where << "notice frame " << n << " " << warning << ", page frame " << f << ": the letters "
                              << letters;
                        covered[e.image] = where.str();
                    }
                }
            }
        }
        for (auto const& cover : covered) {
            out.push_back(std::string(page.page) + ", image " + std::to_string(cover.first) + ": " + cover.second);
        }
    }
    return out;
}

TEST(AttractNoticeSampleAudit, TheCameraStopNoticeCoversNoLetterOfThePagesItLiesOver) {
    for (std::string const& cover : LettersCoveredByNotice(72, NoticePages())) ADD_FAILURE() << cover;
}

// The network notice shows on the title and the attract replay while the linked cabinets disagree
// on their link group, over the credit console's lines and beside the camera-stop notice.
TEST(AttractNoticeSampleAudit, TheNetworkNoticeCoversNoLetterOfThePagesItLiesOver) {
    std::vector<stPageAnime> pages = NoticePages();
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](stPageAnime const& page) {
                                   std::string const name = page.page;
                                   return name == "live camera" || name == "waiting challengers";
                               }),
                pages.end());
    for (int const console : CREDIT_CONSOLE) {
        pages.push_back({"credit console", nsDataGen::CreditConsoleAnimation(console)});
    }
    pages.push_back({"camera-stop notice", nsDataGen::NoticeAnimation(72)});
    for (std::string const& cover : LettersCoveredByNotice(73, pages)) ADD_FAILURE() << cover;
}

// The credit console's letters that a page's pictures meet, "page image over console image": where
// first.
std::map<std::string, std::string> CreditConsoleLettersCovered(std::string const& pageBytes) {
    std::vector<std::vector<stSpriteAnimeElement>> const page = AnmFrames(pageBytes);
    EXPECT_FALSE(page.empty());
    std::map<int, stBox> drawn;  // the credit console's pictures: the box of their letters
    std::map<std::string, std::string> covered;  // "page image over console image": where first
    for (int const console : CREDIT_CONSOLE) {
        std::vector<std::vector<stSpriteAnimeElement>> const lines = AnmFrames(nsDataGen::CreditConsoleAnimation(console));
        EXPECT_FALSE(lines.empty()) << console;
        for (std::vector<stSpriteAnimeElement> const& line : lines) {
            for (stSpriteAnimeElement const& word : line) {
                if (drawn.count(word.image) == 0) drawn[word.image] = DrawnBox(nsDataGen::MenuCommonPicture(word.image));
                stBox const letters = OnLayer(word, drawn[word.image]);
                EXPECT_FALSE(letters.Empty()) << "image " << word.image << " reads";
                if (!Shown(word)) continue;
                for (std::size_t f = 0; f < page.size(); ++f) {
                    for (stSpriteAnimeElement const& e : page[f]) {
                        stBox const picture = OnLayer(e, Whole(e.image));
                        std::string const pair = std::to_string(e.image) + " over " + std::to_string(word.image);
                        if (!Shown(e) || !picture.Meets(letters) || covered.count(pair) > 0) continue;
                        std::ostringstream where;
                        where << "page frame " << f << " " << picture << ", the letters " << letters;
                        covered[pair] = where.str();
                    }
                }
            }
        }
    }
    return covered;
}

TEST(AttractNoticeSampleAudit, TheLiveCameraPageLeavesTheCreditConsolesLinesClear) {
    for (auto const& cover : CreditConsoleLettersCovered(AnimationBytes(nsDataGen::AttractPagesAnimes(), 6))) {
        ADD_FAILURE() << "image " << cover.first << ": " << cover.second;
    }
}

TEST(AttractNoticeSampleAudit, TheReplaysFirstMovieLeavesTheCreditConsolesLinesClear) {
    for (auto const& cover : CreditConsoleLettersCovered(AnimationBytes(nsDataGen::DressUpListAttractAnimes(), 1))) {
        ADD_FAILURE() << "image " << cover.first << ": " << cover.second;
    }
}

}  // namespace
