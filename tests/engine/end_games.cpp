/*
 * Draws late positions for a fixed word list from one random generator. next() shuffles the tile
 * numbers once and uses that order twice, for the letters and for the owners, which is what ties
 * unclaimed tiles to lettered ones. The draws come in a fixed order from random_, so adding or
 * moving one changes the positions a seed gives.
 */
#include "end_games.h"

#include <algorithm>

#include "vellicor/values/position.h"

namespace vellicor::test {

const std::vector<std::string>& endGameWords() {
    static const std::vector<std::string> words = {
        "at",   "ate",  "eat",  "eats",  "tea",  "teas",  "sea",   "seat",  "east",  "tar",
        "tars", "rat",  "rats", "art",   "arts", "star",  "stare", "ear",   "ears",  "era",
        "eras", "ten",  "tens", "net",   "nets", "nest",  "sent",  "rent",  "rents", "tern",
        "one",  "ones", "note", "notes", "tone", "tones", "stone", "onset", "son",   "sons",
    };
    return words;
}

Generated EndGames::next() {
    // Repeats weight the draw: of 14 letters, e comes up 3 times and s once.
    constexpr const char* kLetters = "aaeeettsrrnnoo";
    const auto lettered = static_cast<std::size_t>(shape_.lettered);
    Generated g;
    // lettered tiles carry the words' letters, the rest a letter no word uses: few ways to spell
    // each word.
    std::vector<int> tiles(25);
    for (int i = 0; i < 25; ++i) {
        tiles[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(tiles.begin(), tiles.end(), random_);
    g.letters.assign(25, 'z');
    const auto length = std::char_traits<char>::length(kLetters);
    for (std::size_t i = 0; i < lettered; ++i) {
        g.letters[static_cast<std::size_t>(tiles[i])] = kLetters[random_() % length];
    }
    // The unclaimed tiles carry letters: a word can take them and end the game.
    const auto unclaimed = static_cast<std::size_t>(
        std::uniform_int_distribution<int>(shape_.fewestUnclaimed, shape_.mostUnclaimed)(random_));
    // With unclaimed at 3, tiles[0] to tiles[2] get no owner. They lie among the lettered tiles as
    // long as unclaimed does not exceed lettered.
    for (std::size_t i = unclaimed; i < tiles.size(); ++i) {
        (random_() % 2 == 0 ? g.state.mover : g.state.waiting) |= 1u << tiles[i];
    }
    const int played = std::uniform_int_distribution<int>(0, 4)(random_);
    const auto& words = endGameWords();
    for (int i = 0; i < played; ++i) {
        // A word may be drawn twice, or be one this board cannot spell; it still refuses itself
        // and its prefixes.
        g.state.played.push_back(words[random_() % words.size()]);
    }
    if (shape_.passes) {
        g.state.passes = static_cast<int>(random_() % 2);
    }
    return g;
}

std::string describe(const Generated& g) {
    std::string text = g.letters + " " + roleCodes({g.state.mover, g.state.waiting}) + " passes " +
                       std::to_string(g.state.passes) + " played:";
    for (const std::string& word : g.state.played) {
        text += " " + word;
    }
    return text;
}

}  // namespace vellicor::test
