#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"
#include "seq/util/menu/dress_up/GetPartsData.h"

// The award screen's title: names the kind of part awarded and shows the part's picture with the
// kind's highlight. The animation is authored with the bonnet title and the first wheel picture
// in the places that the award fills in.
class clDressUpTitle : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 68;
    // The authored placeholders.
    static constexpr int TITLE_PLACEHOLDER = 1268;
    static constexpr int TITLE_ADD_PLACEHOLDER = 1570;
    static constexpr int PARTS_PLACEHOLDER = 1083;
    static constexpr int PARTS_ADD_PLACEHOLDER = 1159;

    // The title pictures of the six kinds, then their highlights (kind k at k and 6 + k).
    static int const title_img_id[2 * GET_PARTS_TYPE_COUNT];
    // The part-picture highlight of each kind.
    static int const parts_img_add_id[GET_PARTS_TYPE_COUNT];

    // A kind or row outside its table leaves the pieces it would name out of the picture.
    clDressUpTitle(enGetPartsType kind, int row);
    ~clDressUpTitle() override;

    void AppearFirst() override;
    void Decide() override;
    void Update() override;
    void Draw() override;
};
