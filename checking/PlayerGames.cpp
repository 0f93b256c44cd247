/*
 * Turns a player's counted games into display rows by looking each one up in the run's replay
 * details. The game's replay index picks the details; its header slot then keeps the player out of
 * the opponents and picks the verdict that VerdictText puts into words.
 */
#include "PlayerGames.h"

#include "DisplayName.h"
#include "GameFacts.h"

std::string VerdictText(const PlayerVerdict& verdict)
{
    if (verdict.suspicious)
        return "suspicious";
    const std::string owner =
        verdict.clearedBy.empty() ? std::string("another player") : DisplayName(verdict.clearedBy);
    return "cleared at " + GameTime(verdict.clearedAtFrame) + " by selecting " + owner + "'s unit";
}

std::vector<PlayerGameRow> PlayerGameRows(
    const std::vector<PlayerGame>& games, const std::vector<ReplayDetails>& replays)
{
    std::vector<PlayerGameRow> rows;
    rows.reserve(games.size());
    for (const PlayerGame& game : games) {
        // A game without details gets no row, so the result can be shorter than games.
        if (game.replay >= replays.size())
            continue;
        const ReplayDetails& replay = replays[game.replay];
        PlayerGameRow& row = rows.emplace_back();
        row.start = replay.facts.startTime;
        const std::string time = IsoTime(row.start);
        // Drops the separator at index 10 and the seconds: "2003-10-13T17:44:05" becomes
        // "2003-10-13 17:44".
        row.date = time.substr(0, 10) + " " + time.substr(11, 5);
        row.map = ShownText(replay.facts.map);
        row.frames = replay.facts.frames;
        row.length = GameTime(row.frames);
        for (const SlotFacts& player : replay.facts.players) {
            if (player.slot == game.slot)
                continue;
            if (!row.opponents.empty())
                row.opponents += ", ";
            row.opponents += DisplayName(player.name);
        }
        // These values stand when no verdict carries the game's slot.
        row.suspicious = true;
        row.result = "suspicious";
        for (const PlayerVerdict& verdict : replay.verdicts) {
            if (verdict.slot == game.slot) {
                row.suspicious = verdict.suspicious;
                row.result = VerdictText(verdict);
                break;
            }
        }
        row.path = replay.path;
    }
    return rows;
}
