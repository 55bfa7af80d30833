// The rival markers' sample data: their tuning sheet "rival_marker.csv" (written after the
// "tables" step, whose placeholder sheet of the same path it replaces), the badge animation 21 as
// one still frame of the photo placeholder standing on the badge's origin, and the board's frame
// picture 292 as a bright frame with a clear middle (both written after the "anime" and "images"
// steps, whose defaults of the same paths they replace).
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/DdsWriter.h"

#include <string>
#include <vector>

namespace {

constexpr int BADGE_ANIME = 21;
constexpr int BADGE_PHOTO = 375;   // replaced by the rival's photo
constexpr int RANK_BADGE = 458;    // replaced by the profile's course-rank badge
constexpr int BADGE_W = 120;       // px, a photo's layout size
constexpr int BADGE_H = 160;
constexpr int FRAME_PICTURE = 292;
constexpr int FRAME_BORDER = 12;   // px of the frame around its clear middle

// One row per marker kind, each under a title row of its own, so that every row's values start at
// the column of its key. Front: largest and smallest board size, the distances ahead (m) of the
// two, the board's height over the car (scene units), the distance ahead from which a board
// shows. Back: largest and smallest badge size, the distances behind (m) of the smallest and of
// the largest, an unused column, the horizontal and vertical share of the gap per 1/60 s, the
// opacity step of the view test, the view test's eye offset. Back_Alpha: four distances behind
// (m; the third fully shown, the fourth gone), pixels per scene unit sideways, the view cone's
// cosine.
std::string RivalMarkerSheet() {
    return "<<menu_param>>\r\n"
           "Name,fscale_max,fscale_min,fdist_max,fdist_min,fheight,falpha_dist\r\n"
           "Front,0.6,0.3,200,10,2.0,0\r\n"
           "Name,bscale_max,bscale_min,bdist_min,bdist_max,bunused,bmove_rate_x,bmove_rate_y,balpha_step,bcamera_back\r\n"
           "Back,1.0,0.5,60,5,0,0.15,0.15,32,1.0\r\n"
           "Name,alpha_len_A,alpha_len_B,alpha_len_C,alpha_len_D,line_scale,view_cos\r\n"
           "Back_Alpha,0,0,40,70,40,0.85\r\n"
           "<<end_menu_param>>\r\n";
}

bool WriteRivalMarkerSheet(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/rival_marker/rival_marker.csv", RivalMarkerSheet());
}

// The photo placeholder's lower edge on the origin, centred across it: a badge placed on the
// screen's lower edge stands just above it.
std::string BadgeAnimation() {
    nsToolkit::stAnmFrame frame;
    frame.elements.push_back(nsToolkit::AnmPlace(BADGE_PHOTO, -BADGE_W / 2.0f, -static_cast<float>(BADGE_H)));
    // The course-rank badge (replaced by the profile, which plays this animation too) on the
    // photo's upper right corner.
    nsToolkit::stAnmElement rank = nsToolkit::AnmPlace(RANK_BADGE, BADGE_W / 2.0f - 32.0f, -static_cast<float>(BADGE_H));
    rank.a = 0.125f;  // a 256 x 128 picture shown 32 x 16
    rank.d = 0.125f;
    frame.elements.push_back(rank);
    return nsToolkit::WriteAnm({frame});
}

nsToolkit::stImage FramePicture(int width, int height) {
    nsToolkit::stImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool const border = x < FRAME_BORDER || y < FRAME_BORDER || x >= width - FRAME_BORDER ||
                                y >= height - FRAME_BORDER;
            if (border) {
                std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(y) * width + x)];
                p[0] = 255;
                p[1] = 200;
                p[2] = 0;
                p[3] = 255;
            }
        }
    }
    return image;
}

bool WriteBadgeAndFrame(nsDataGen::stContext const& context) {
    stImageFileData const& row = ImageFileList[FRAME_PICTURE];
    nsToolkit::stImage const frame =
        FramePicture(static_cast<int>(row.realSize[0]), static_cast<int>(row.realSize[1]));
    return nsDataGen::WriteFile(context, sprite_anime_data_file[BADGE_ANIME], BadgeAnimation()) &&
           nsDataGen::WriteFile(context, row.fileName, nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, frame, false));
}

}  // namespace

DATAGEN_STEP("tables_rival_marker", WriteRivalMarkerSheet);
DATAGEN_STEP("sprite_rival_marker", WriteBadgeAndFrame);
