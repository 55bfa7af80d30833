#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pieces of the USB export that stand alone (the export itself is clTestMode::OutCsvFile).
namespace nsTestMode {

constexpr char const* USB_DEVICE_MOUNT = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 ";
constexpr char const* USB_UNMOUNT = "sudo umount ";
constexpr char const* USB_MOUNT_DIR = "usb_csv";

// The export's directory name: serial, date and time to the minute, e.g. 123456_2011_3_7_14_5.
std::string UsbExportStem(long serial, int year, int month, int day, std::uint64_t secondsOfDay);

// True when {tree}/usb_csv is a directory on a file system other than the tree's own: a stick is
// attached there, so writing below it cannot land on the cabinet's disk.
bool IsStickMounted(std::string const& tree);

// A stored photo (rows from the bottom, red, green, blue) as a 24-bit BMP file: the 26-byte core
// header, then the rows in stored order, so the picture stands upright. Empty when the photo is
// shorter than FOTAVI_BUFFER_SIZE bytes.
std::string FotaviBitmap(std::vector<std::uint8_t> const& photo);

// Re-attaches the stick on {tree}/usb_csv without options; results are not looked at.
void UsbMount(char const* tree);
// Flushes and detaches the stick of {tree}; results are not looked at.
void UsbOutFile(char const* name, char const* tree);

}  // namespace nsTestMode
