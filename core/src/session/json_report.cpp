/*
 * Writes a board report as one line of JSON. writeLine sets the order of the keys and is a
 * template over the source of the words and moves: the report's own, read through OwnRows, or a
 * ReportRows handed in by the caller, so both give the same layout. A report that was not scanned
 * ends after its error; otherwise the board and words follow, then the parts that were compared or
 * asked for. Words, placements and moves are written through a JsonRun, whose greatest size is
 * worked out before it is begun, and the rest goes straight through the JsonWriter.
 */
#include "vellicor/session/json_report.h"

#include "vellicor/session/json_writer.h"

namespace vellicor {

namespace {

void writeColor(JsonWriter& json, const Color& color) {
    json.beginArray().value(color.red).value(color.green).value(color.blue).value(color.alpha);
    json.endArray();
}

// Only the sides are named: an unclaimed tile, like one of no known owner, has none.
void writeOwner(JsonWriter& json, TileOwner owner) {
    if (owner == TileOwner::Player)
        json.value("player");
    else if (owner == TileOwner::Opponent)
        json.value("opponent");
    else
        json.null();
}

void writeTile(JsonWriter& json, const ReportedTile& tile) {
    json.beginObject().key("letter").value(tile.letter).key("color");
    writeColor(json, tile.color);
    json.key("value").value(tile.value);
    // The owner, protected and confident keys come together or not at all. A tile without an owner
    // value lacks the three, while one whose owner is neither side has them, with a null owner.
    if (tile.owner) {
        json.key("owner");
        writeOwner(json, *tile.owner);
        json.key("protected").value(tile.isProtected).key("confident").value(tile.confident);
    }
    json.endObject();
}

// The keys of a placement, inside an object the caller opens, and the most bytes they take.
// Written as a run: a tall phone's line holds thousands of moves, each with its reply.
// Play: a Placement, or a PlacementRow read in place.
template <typename Play>
std::size_t mostPlacementKeys(const Play& play) {
    // sizeof counts the literal's closing zero too, so this is at least one byte more than the
    // keys need. The literal must match the text writePlacementKeys writes: a key added there has
    // to be added here.
    return sizeof(R"("word": , "tiles": , "player": , "opponent": )") +
           JsonRun::mostString(play.word) + JsonRun::mostSmallNumbers(play.tiles.size()) +
           2 * JsonRun::kMostInt;
}

// Writes no braces, so the caller can go on with more keys in the same object, as writeMove does.
// The caller's run must have been begun with room for mostPlacementKeys(play).
template <typename Play>
void writePlacementKeys(JsonRun& run, const Play& play) {
    run.raw(R"("word": )").string(play.word).raw(R"(, "tiles": )");
    run.smallNumbers({play.tiles.begin(), play.tiles.end()}).raw(R"(, "player": )");
    run.number(play.playerTiles).raw(R"(, "opponent": )").number(play.opponentTiles);
}

// A placement as an object of its own.
void writePlacement(JsonWriter& json, const Placement& play) {
    // The 2 is for the braces around the keys.
    JsonRun run = json.beginRun(2 + mostPlacementKeys(play));
    run.raw("{");
    writePlacementKeys(run, play);
    run.raw("}");
    json.endRun(run);
}

// Move: a MoveAnswer, or a MoveRow read in place.
template <typename Move>
void writeMove(JsonWriter& json, const Move& move) {
    // The literal holds the braces of the move and of its reply. Without a reply, the 4 bytes of
    // null are still covered: 2 from the reply's unused braces and 2 from the closing zeros
    // counted by the two sizeof.
    const std::size_t most =
        sizeof(R"({, "playerProtected": , "opponentProtected": , "wins": , "reply": {}})") +
        mostPlacementKeys(move.play) + 2 * JsonRun::kMostInt + JsonRun::kMostTruth +
        (move.reply ? mostPlacementKeys(*move.reply) : 0);
    JsonRun run = json.beginRun(most);
    run.raw("{");
    writePlacementKeys(run, move.play);
    run.raw(R"(, "playerProtected": )").number(move.playerProtected);
    run.raw(R"(, "opponentProtected": )").number(move.opponentProtected);
    run.raw(R"(, "wins": )").truth(move.wins).raw(R"(, "reply": )");
    if (move.reply) {
        run.raw("{");
        writePlacementKeys(run, *move.reply);
        run.raw("}");
    } else {
        run.raw("null");
    }
    run.raw("}");
    json.endRun(run);
}

// A move of the engine as a placement, or null for a pass.
void writeEnginePlay(JsonWriter& json, const EnginePlay& play) {
    if (play.pass) {
        json.null();
        return;
    }
    writePlacement(json, play.play);
}

// "engine": the engine's move, verdict, evaluation, depth and line, or null.
void writeEngine(JsonWriter& json, const BoardReport& report) {
    json.key("engine");
    if (!report.engine) {
        json.null();
        return;
    }
    const EngineAnswer& answer = *report.engine;
    // A null move stands for a pass as well as for no move at all; the output does not tell them
    // apart.
    json.beginObject().key("move");
    if (answer.move)
        writeEnginePlay(json, *answer.move);
    else
        json.null();
    json.key("verdict");
    const std::optional<std::string_view> verdict = verdictWord(answer.verdict);
    if (verdict)
        json.value(*verdict);
    else
        json.null();
    // The plies go with a verdict. Without one the key stays and its value is null, so the object
    // has the same keys either way.
    json.key("plies");
    if (verdict)
        json.value(answer.plies);
    else
        json.null();
    json.key("evaluation").value(answer.evaluation).key("depth").value(answer.depth);
    // A pass within the line becomes a null element, which keeps the plays at their places in the
    // array; an empty line gives [].
    json.key("line").beginArray();
    for (const EnginePlay& play : answer.line)
        writeEnginePlay(json, play);
    json.endArray();
    json.key("nodes").value(answer.nodes).key("seconds").value(answer.seconds).endObject();
}

// Reached only for a compared report, so a null here means that the comparison inferred nothing,
// while a missing key means that none was made.
void writeInference(JsonWriter& json, const BoardReport& report) {
    json.key("inferred");
    if (!report.inferred) {
        json.null();
        return;
    }
    json.beginObject().key("by").value(report.inferred->by).key("words").beginArray();
    for (const std::string& word : report.inferred->words)
        json.value(word);
    json.endArray().endObject();
}

// "since": every move between the board before and this one, oldest first, or null.
void writeSince(JsonWriter& json, const BoardReport& report) {
    json.key("since");
    if (!report.since) {
        json.null();
        return;
    }
    json.beginArray();
    for (const ReportedTurnMove& move : *report.since) {
        json.beginObject().key("by").value(move.by).key("words").beginArray();
        for (const std::string& word : move.words)
            json.value(word);
        json.endArray().key("known").value(move.known).endObject();
    }
    json.endArray();
}

// Adds its keys to the object writeLine has opened. The board and theme keys come as a pair:
// without a board the theme is left out even if known, and a board of no known theme has it as
// null.
void writeBoard(JsonWriter& json, const BoardReport& report) {
    json.key("background");
    if (report.background)
        writeColor(json, *report.background);
    else
        json.null();
    json.key("tiles").beginArray();
    for (const ReportedTile& tile : report.tiles)
        writeTile(json, tile);
    json.endArray();
    if (report.board) {
        json.key("board").beginObject();
        json.key("x").value(report.board->x).key("y").value(report.board->y);
        json.key("size").value(report.board->size).endObject();
        json.key("theme");
        if (report.theme)
            json.value(*report.theme);
        else
            json.null();
    }
}

// The report's own words and moves, read as ReportRows reads a session's.
struct OwnRows {
    // Held by reference, so the report must outlive the rows; jsonLine makes them for a single
    // call.
    const BoardReport& report;

    [[nodiscard]] std::size_t wordCount() const { return report.words.size(); }
    [[nodiscard]] WordRow wordRow(std::size_t i) const {
        return {report.words[i].word, report.words[i].score};
    }
    [[nodiscard]] bool hasMoves() const { return report.moves.has_value(); }
    // Reads the optional unchecked, as moveRow does, so hasMoves must have been found true first.
    [[nodiscard]] std::size_t moveCount() const { return report.moves->size(); }
    [[nodiscard]] const MoveAnswer& moveRow(std::size_t i) const { return (*report.moves)[i]; }
};

template <typename Rows>
void writeWords(JsonWriter& json, const Rows& rows) {
    json.key("words").beginArray();
    for (std::size_t i = 0; i < rows.wordCount(); ++i) {
        const WordRow word = rows.wordRow(i);
        JsonRun run = json.beginRun(sizeof(R"({"word": , "score": })") +
                                    JsonRun::mostString(word.word) + JsonRun::kMostInt);
        run.raw(R"({"word": )").string(word.word).raw(R"(, "score": )").number(word.score);
        json.endRun(run.raw("}"));
    }
    json.endArray();
}

template <typename Rows>
void writeMoves(JsonWriter& json, const Rows& rows) {
    json.key("moves");
    // Null says that there is no list of moves; a list with nothing in it is written as [].
    if (!rows.hasMoves()) {
        json.null();
        return;
    }
    json.beginArray();
    for (std::size_t i = 0; i < rows.moveCount(); ++i)
        writeMove(json, rows.moveRow(i));
    json.endArray();
}

// About what a report's line takes: a word's entry, a move's with its reply.
constexpr std::size_t kWordBytes = 40;
constexpr std::size_t kMoveBytes = 240;
constexpr std::size_t kBoardBytes = 4096;

template <typename Rows>
void writeLine(JsonWriter& json, const BoardReport& report, const Rows& rows) {
    // 50 words and 1000 moves reserve 4096 + 2000 + 240000 = 246096 bytes. This is an estimate,
    // not a limit: the runs work out their own bounds. moveCount is asked only after hasMoves,
    // since OwnRows would otherwise read an empty optional.
    json.reserve(kBoardBytes + rows.wordCount() * kWordBytes +
                 (rows.hasMoves() ? rows.moveCount() * kMoveBytes : 0));
    json.beginObject().key("file");
    if (report.file)
        json.value(*report.file);
    else
        json.null();
    json.key("status").value(statusWord(report.status));
    // This branch returns early, so it has to close the object and end the line itself.
    if (!report.scanned()) {
        json.key("error").value(report.error).endObject();
        json.endLine();
        return;
    }
    writeBoard(json, report);
    writeWords(json, rows);
    if (report.compared) {
        writeInference(json, report);
        writeSince(json, report);
    }
    if (report.movesAsked)
        writeMoves(json, rows);
    if (report.engineAsked)
        writeEngine(json, report);
    json.endObject();
    json.endLine();
}

}  // namespace

std::string jsonLine(const BoardReport& report) {
    JsonWriter json;
    writeLine(json, report, OwnRows{report});
    return json.take();
}

// The words and moves come from rows, and those held in report are not read; the rest of the line
// still comes from report.
std::string jsonLine(const BoardReport& report, const ReportRows& rows) {
    JsonWriter json;
    writeJsonLine(json, report, rows);
    return json.take();
}

// The line is left in the caller's writer, which the caller empties when it chooses.
void writeJsonLine(JsonWriter& json, const BoardReport& report, const ReportRows& rows) {
    writeLine(json, report, rows);
}

}  // namespace vellicor
