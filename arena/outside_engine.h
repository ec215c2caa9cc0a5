// The arena's players by their descriptions, with one more kind beside engine/players.h's: an
// outside engine, another program that speaks the engine protocol (vellicor-scan --engine) on its
// standard input and output. Each such player runs its own copy of the program for as long as it
// lives; like every player it is used by one game at a time.
#pragma once

#include <memory>
#include <string_view>

#include "vellicor/engine/players.h"

namespace vellicor::arena {

// What engine::makePlayer knows, and "cmd:BUDGET:COMMAND": COMMAND run by /bin/sh, asked for
// each move with BUDGET ("SECONDSs" or "nodes=N", and ",threads=T"), as in
// "cmd:nodes=20000:build/dev/cli/vellicor-scan --engine". Nothing for a description it does not
// know, or a program that cannot be started.
[[nodiscard]] std::unique_ptr<engine::Player> makeArenaPlayer(std::string_view description);

}  // namespace vellicor::arena
