// Services of other subsystems the databases call, each behind a seam the
// shell (or a test) replaces: the error place of a report, ending the kit
// before a fatal exit, and the upgrade of old text commands in saved strings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The last line of a cell-access report: where the running event is.
// Until the interpreter installs its own source, the text is empty.
std::string DatabaseErrorPlace();
void SetDatabaseErrorPlaceSource(std::function<std::string()> source);

// Shuts the kit down before a missing database file ends the program. The
// shell installs KitTerminate; until then nothing happens.
void EndKitForFatalError();
void SetKitEndHandler(std::function<void()> handler);

// Converts text commands stored in the older two-byte form into the current
// form; applied to saved Variable DB strings of save versions below 125.
// Until the text-code module installs its own, the text comes back as it is.
std::string UpgradeSavedTextCodes(std::string text);
void SetSavedTextUpgrader(std::function<std::string(std::string)> upgrader);

