#pragma once

#include "toolkit/DdsWriter.h"

#include <string>

// The two notices the attract pages lay over their own pictures: the camera-stop notice (animation
// 72, its word picture 677) and the network notice (animation 73, picture 752). Layer coordinates
// of the 1360 x 768 main size.
namespace nsDataGen {

// The .anm bytes of notice animation number (72 or 73; empty for another number).
std::string NoticeAnimation(int number);

// The word picture that notice animation number shows (empty for another number).
nsToolkit::stImage NoticeWordPicture(int number);

}  // namespace nsDataGen
