// The kit's handle table: one number space for every kind of kit object.
//
// 0 is never a handle and -1 is the failure value of every loader and
// creator. Numbers count up from 1 and are never reused within a run, so a
// stale handle kept by a caller can never reach a newer object; only when the
// count reaches the largest int does the table go on with the lowest free
// numbers. Calls with -1 or an unknown handle are harmless no-ops.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

enum class KitHandleKind : int {
  kTest,
  kToolWindow,
  kFile,
  kImage,
  kSoftImage,
  kMask,
  kSound,
  kFont,
  kTextInput,
  kCount,
};

// Every object behind a handle. The table owns it; removing the handle
// destroys it.
struct KitObject {
  virtual ~KitObject() = default;
};

class KitHandleTable {
 public:
  // Called with the handle just before its object is destroyed, for kinds
  // that keep state about their handles elsewhere (the draw target, say).
  using RemoveHook = void (*)(int handle);

  void SetRemoveHook(KitHandleKind kind, RemoveHook hook);

  // Returns the new handle, or -1 when no number is free.
  int Add(KitHandleKind kind, std::unique_ptr<KitObject> object);

  // The object of handle h when it is of the given kind, else null.
  KitObject* Find(KitHandleKind kind, int h) const;
  template <class T>
  T* FindAs(KitHandleKind kind, int h) const {
    return static_cast<T*>(Find(kind, h));
  }

  // The kind of handle h, or kCount when h is no handle.
  KitHandleKind KindOf(int h) const;

  // Destroys the object of handle h, of whatever kind. False when h is no
  // handle.
  bool Remove(int h);
  void RemoveAll(KitHandleKind kind);
  // Calls fn with every object of a kind (which fn must not add or remove).
  template <class F>
  void ForEach(KitHandleKind kind, F fn) const {
    for (const auto& [h, entry] : entries_) {
      if (entry.kind == kind) fn(entry.object.get());
    }
  }
  int Count(KitHandleKind kind) const;

  // Destroys every object (the kit's termination).
  void Clear();

  // For tests: makes the next number handed out `next`.
  void SetNextNumberForTest(int next) { next_ = next; }

 private:
  struct Entry {
    KitHandleKind kind;
    std::unique_ptr<KitObject> object;
  };
  int TakeNumber();

  std::unordered_map<int, Entry> entries_;
  int counts_[static_cast<int>(KitHandleKind::kCount)] = {};
  RemoveHook hooks_[static_cast<int>(KitHandleKind::kCount)] = {};
  int next_ = 1;
  bool wrapped_ = false;
};

// The process's one table.
KitHandleTable& KitHandles();

// Frees a handle of any kind; -1 and unknown handles are ignored.
void KitDeleteHandle(int h);
