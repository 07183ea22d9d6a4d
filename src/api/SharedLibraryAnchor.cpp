// The shared library is the whole of zyrak_core; this file only gives the
// target a source of its own.
namespace zyrak {
extern const char kLibraryName[];
const char kLibraryName[] = "zyrakusb";
}  // namespace zyrak
