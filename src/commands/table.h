// The command table, and the families that it is made of.
#pragma once

#include "cli/command.h"

namespace quorvex {

// A group's help lists its commands in this table's order.
Commands commandTable();

Commands agentCommands();
Commands apiKeyCommands();
Commands emailCommands();
Commands initCommands();
Commands listenCommands();
Commands triggerCommands();
Commands envelopeCommands();
Commands recipientCommands();
Commands eventCommands();
Commands deliverableCommands();
Commands runCommands();
Commands signInCommands();
Commands uploadCommands();
Commands webhookCommands();

} // namespace quorvex
