// The page session as JavaScript sees it (Embind): buffers are handed over as addresses in the
// module's memory, answers as JSON text. web/site/core.js wraps it in promises and objects.
#include <emscripten/bind.h>

#include "page_session.h"

namespace {

using vellicor::web::PageSession;

std::uintptr_t wordImageBuffer(PageSession& session, std::size_t size) {
    return reinterpret_cast<std::uintptr_t>(session.wordImageBuffer(size));
}

std::uintptr_t pictureBuffer(PageSession& session, int width, int height) {
    return reinterpret_cast<std::uintptr_t>(session.pictureBuffer(width, height));
}

std::string correctTile(PageSession& session, int tile, const std::string& letter) {
    return letter.size() == 1 ? session.correctTile(tile, letter.front()) : session.current();
}

}  // namespace

EMSCRIPTEN_BINDINGS(vellicor_page) {
    emscripten::class_<PageSession>("PageSession")
        .constructor<>()
        .function("wordImageBuffer", &wordImageBuffer)
        .function("openWordImage", &PageSession::openWordImage)
        .function("pictureBuffer", &pictureBuffer)
        .function("readPicture", &PageSession::readPicture)
        .function("correctTile", &correctTile)
        .function("playRow", &PageSession::playRow)
        .function("choose", &PageSession::choose)
        .function("undo", &PageSession::undo)
        .function("think", &PageSession::think)
        .function("showRows", &PageSession::showRows)
        .function("current", &PageSession::current)
        .function("rememberGame", &PageSession::rememberGame)
        .function("takeWrittenGames", &PageSession::takeWrittenGames);
}
