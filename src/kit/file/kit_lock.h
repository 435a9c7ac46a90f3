// The lock the file layer holds while it opens and closes files, since the
// kit's loaders may open files from other threads.
#pragma once

#include <mutex>

struct KitLockObject {
  std::mutex mutex;
};

// Ready to use once constructed; kept for the callers that set a lock up
// before its first use.
void KitInitLock(KitLockObject& lock);
void KitLock(KitLockObject& lock);
void KitUnlock(KitLockObject& lock);
