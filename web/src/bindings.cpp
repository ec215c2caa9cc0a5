// The page session as JavaScript sees it (Embind): buffers are handed over as addresses in the
// module's memory, answers as JSON text. web/site/core.js wraps it in promises and objects.
#include <emscripten/bind.h>

#include <optional>
#include <string>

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

// read: a JavaScript function of a game's name giving its stored file, or null.
void readGamesWith(PageSession& session, emscripten::val read) {
    session.readGamesWith([read](const std::string& name) -> std::optional<std::string> {
        const emscripten::val text = read(name);
        if (!text.isString())
            return std::nullopt;
        return text.as<std::string>();
    });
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
        .function("readGamesWith", &readGamesWith)
        .class_function("readableGame", &PageSession::readableGame)
        .function("takeWrittenGames", &PageSession::takeWrittenGames)
        .function("keepUnstored", &PageSession::keepUnstored)
        .function("rereadGame", &PageSession::rereadGame);
}
