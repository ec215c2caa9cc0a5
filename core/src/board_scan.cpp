// placeholder until the scan lands
#include "vellicor/board_reading.h"
namespace vellicor {
ClassifiedColor classifyTileColor(const Color& c) { return {c, 0}; }
void startCheckWithImage(const ImageView*, const DeviceProfile&, BoardReceiver& receiver) {
    receiver.setBoardBackgroundColor(std::nullopt);
    receiver.setRootBackgroundColor(std::nullopt);
    // The three vectors die when this function returns, so a receiver must copy whatever it keeps
    // from the pointers.
    std::vector<int> v(25, 1);
    std::vector<Color> c(25, Color{0.9f, 0.9f, 0.9f, 1});
    std::vector<std::string> l(25, "A");
    receiver.setWertigkeiten(&v);
    receiver.setColors(&c);
    // Letters go last, once the values they pair with are delivered.
    receiver.setCharacters(&l);
}
}  // namespace vellicor
