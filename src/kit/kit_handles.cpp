#include "kit/kit_handles.h"

#include <climits>
#include <vector>

void KitHandleTable::SetRemoveHook(KitHandleKind kind, RemoveHook hook) {
  hooks_[static_cast<int>(kind)] = hook;
}

int KitHandleTable::TakeNumber() {
  if (!wrapped_) {
    if (next_ < INT_MAX) return next_++;
    wrapped_ = true;
  }
  // Past the largest number: the lowest number nobody holds.
  for (int n = 1; n < INT_MAX; ++n) {
    if (entries_.find(n) == entries_.end()) return n;
  }
  return -1;
}

int KitHandleTable::Add(KitHandleKind kind, std::unique_ptr<KitObject> object) {
  if (kind == KitHandleKind::kCount || !object) return -1;
  int h = TakeNumber();
  if (h < 0) return -1;
  entries_.emplace(h, Entry{kind, std::move(object)});
  ++counts_[static_cast<int>(kind)];
  return h;
}

KitObject* KitHandleTable::Find(KitHandleKind kind, int h) const {
  auto it = entries_.find(h);
  if (it == entries_.end() || it->second.kind != kind) return nullptr;
  return it->second.object.get();
}

KitHandleKind KitHandleTable::KindOf(int h) const {
  auto it = entries_.find(h);
  return it == entries_.end() ? KitHandleKind::kCount : it->second.kind;
}

bool KitHandleTable::Remove(int h) {
  auto it = entries_.find(h);
  if (it == entries_.end()) return false;
  int kind = static_cast<int>(it->second.kind);
  if (hooks_[kind]) hooks_[kind](h);
  // The hook may have changed the table; look the entry up again.
  it = entries_.find(h);
  if (it == entries_.end()) return true;
  std::unique_ptr<KitObject> object = std::move(it->second.object);
  entries_.erase(it);
  --counts_[kind];
  object.reset();  // destroyed after the table is consistent again
  return true;
}

void KitHandleTable::RemoveAll(KitHandleKind kind) {
  std::vector<int> handles;
  for (const auto& [h, entry] : entries_) {
    if (entry.kind == kind) handles.push_back(h);
  }
  for (int h : handles) Remove(h);
}

int KitHandleTable::Count(KitHandleKind kind) const {
  if (kind == KitHandleKind::kCount) return 0;
  return counts_[static_cast<int>(kind)];
}

void KitHandleTable::Clear() {
  for (int k = 0; k < static_cast<int>(KitHandleKind::kCount); ++k) {
    RemoveAll(static_cast<KitHandleKind>(k));
  }
}

// Never destroyed, like the kit's state (KitCore()): records of the game
// that outlive every other static at exit (the sound manager deletes every
// sound then) may still free their handles, whatever the order.
KitHandleTable& KitHandles() {
  static KitHandleTable* table = new KitHandleTable;
  return *table;
}

void KitDeleteHandle(int h) {
  if (h == -1 || h == 0) return;
  KitHandles().Remove(h);
}
