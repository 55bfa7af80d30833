#pragma once

#include "toolkit/DdsWriter.h"

#include <string>

// What the pages lay over their own pictures: the two notices, the camera-stop notice (animation
// 72, its word picture 677) and the network notice (animation 73, picture 752), and the credit
// console's lines. Layer coordinates of the 1360 x 768 main size.
namespace nsDataGen {

// The .anm bytes of notice animation number (72 or 73; empty for another number).
std::string NoticeAnimation(int number);

// The .anm bytes of the credit console's animations: the coin message (57), the link message (58)
// and the credit display (65); empty for another number.
std::string CreditConsoleAnimation(int number);

// The digit or word picture this step draws for image id (empty for an id it does not draw).
nsToolkit::stImage MenuCommonPicture(int id);

// The word picture that notice animation number shows (empty for another number).
nsToolkit::stImage NoticeWordPicture(int number);

}  // namespace nsDataGen
