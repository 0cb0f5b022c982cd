#include "calendar/CalendarPictures.h"

#include <map>
#include <utility>

namespace qv {

pf::Image CalendarPictures::named(const std::string& name) {
    // Keyed by the folder too: a pictures folder changed while running gives its own pictures.
    static auto* decoded = new std::map<std::pair<std::string, std::string>, pf::Image>;  // leaked on purpose
    auto key = std::make_pair(pf::Image::imagesDirectory(), name);
    const auto found = decoded->find(key);
    if (found != decoded->end()) return found->second;
    pf::Image image = pf::Image::named(name);
    // A picture not found is not kept.
    if (!image.isNull()) decoded->emplace(std::move(key), image);
    return image;
}

}  // namespace qv
