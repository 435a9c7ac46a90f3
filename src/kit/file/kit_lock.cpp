#include "kit/file/kit_lock.h"

void KitInitLock(KitLockObject&) {}
// A std::mutex: the same thread must not lock it twice.
void KitLock(KitLockObject& lock) { lock.mutex.lock(); }
void KitUnlock(KitLockObject& lock) { lock.mutex.unlock(); }
