/*
 * Builds the whole command table by calling each family's function and moving its commands to the
 * end, so the list below sets the table's order.
 */
#include "commands/table.h"

#include <algorithm>
#include <iterator>

namespace quorvex {

Commands commandTable() {
  Commands table;
  for (const auto family :
       {agentCommands, apiKeyCommands, emailCommands, initCommands, listenCommands, triggerCommands,
        envelopeCommands, recipientCommands, eventCommands, deliverableCommands, runCommands,
        signInCommands, uploadCommands, webhookCommands})
    std::ranges::move(family(), std::back_inserter(table));
  return table;
}

} // namespace quorvex
