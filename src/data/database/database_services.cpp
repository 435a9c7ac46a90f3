/*
 * Keeps three replaceable hooks in file-local std::function globals. Each public call runs its
 * hook when one is set, and otherwise falls back to an empty place string or to doing nothing.
 */
#include "data/database/database_services.h"

#include <utility>

namespace {

std::function<std::string()> gErrorPlaceSource;
std::function<void()> gKitEndHandler;
std::function<std::string(std::string)> gSavedTextUpgrader;

}  // namespace

std::string DatabaseErrorPlace() { return gErrorPlaceSource ? gErrorPlaceSource() : std::string(); }

void SetDatabaseErrorPlaceSource(std::function<std::string()> source) {
  gErrorPlaceSource = std::move(source);
}

void EndKitForFatalError() {
  if (gKitEndHandler) gKitEndHandler();
}

void SetKitEndHandler(std::function<void()> handler) { gKitEndHandler = std::move(handler); }

std::string UpgradeSavedTextCodes(std::string text) {
  // With no upgrader set, the moved-in parameter itself is returned, so callers get their text
  // back unchanged.
  return gSavedTextUpgrader ? gSavedTextUpgrader(std::move(text)) : text;
}

void SetSavedTextUpgrader(std::function<std::string(std::string)> upgrader) {
  gSavedTextUpgrader = std::move(upgrader);
}
