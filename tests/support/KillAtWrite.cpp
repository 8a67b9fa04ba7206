/*
 * Wraps SQLite's default file system in one that counts writes and can end the process at a chosen
 * one. After install() registers the wrapper, countedOpen lets the real system open each file and
 * puts a shared table of forwarding methods in front of it. Writes go through countedWrite, which
 * checks the count that arm() resets and writes() reports. The counters are plain globals, so one
 * count runs across all the files opened this way.
 */
#include "support/KillAtWrite.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstring>

namespace curbside::test {

namespace {

// Null until install() runs, which is also how a second install() knows to do nothing.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gCounting;
// Starts zeroed as a global, so iVersion 0 means that no file has filled it yet.
sqlite3_io_methods gMethods;
int gKillAt = 0;
int gWrites = 0;

// A file of the counting system: the real file's handle follows the methods pointer.
struct CountedFile {
    // Must stay first: SQLite treats the whole block as a sqlite3_file and reads pMethods from its
    // start.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file)->real();
}

int countedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    ++gWrites;
    // Comes before the forwarding, so nothing of this write reaches the file: after arm(3), two
    // writes pass and the third dies here.
    if (gKillAt > 0 && gWrites >= gKillAt) raise(SIGKILL);
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int countedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // open has succeeded.
    counted->base.pMethods = nullptr;
    const int rc = gReal->xOpen(gReal, name, counted->real(), flags, outFlags);
    if (rc != SQLITE_OK || !counted->real()->pMethods) return rc;
    if (gMethods.iVersion == 0) {
        // Every method passes through to the real file, except the write that counts.
        const sqlite3_io_methods& real = *counted->real()->pMethods;
        // Copying keeps the real iVersion, which tells SQLite which methods it may call. The
        // pointers are then replaced, since the real ones expect their own handle, not a
        // CountedFile.
        gMethods = real;
        gMethods.xClose = [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); };
        gMethods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
        };
        gMethods.xWrite = countedWrite;
        gMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return realOf(f)->pMethods->xTruncate(realOf(f), size);
        };
        gMethods.xSync = [](sqlite3_file* f, int flags) {
            return realOf(f)->pMethods->xSync(realOf(f), flags);
        };
        gMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return realOf(f)->pMethods->xFileSize(realOf(f), size);
        };
        gMethods.xLock = [](sqlite3_file* f, int level) {
            return realOf(f)->pMethods->xLock(realOf(f), level);
        };
        gMethods.xUnlock = [](sqlite3_file* f, int level) {
            return realOf(f)->pMethods->xUnlock(realOf(f), level);
        };
        gMethods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
        };
        gMethods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        };
        gMethods.xSectorSize = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xSectorSize(realOf(f));
        };
        gMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        gMethods.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                              void volatile** out) {
            return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
        };
        gMethods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
        };
        gMethods.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
        gMethods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
        };
        gMethods.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
        };
        gMethods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
        };
    }
    counted->base.pMethods = &gMethods;
    return rc;
}

}  // namespace

void KillAtWrite::install() {
    if (gReal) return;
    gReal = sqlite3_vfs_find(nullptr);
    gCounting = *gReal;
    gCounting.zName = "curbside-kill-at-write";
    // SQLite allocates this many bytes per file: with an 8-byte CountedFile and a real handle of
    // 120, 128.
    gCounting.szOsFile = static_cast<int>(sizeof(CountedFile)) + gReal->szOsFile;
    gCounting.xOpen = countedOpen;
    sqlite3_vfs_register(&gCounting, 1);
}

void KillAtWrite::arm(int k) {
    // A run under arm(0) still counts, so writes() afterwards gives the range of k worth trying.
    gKillAt = k;
    gWrites = 0;
}

int KillAtWrite::writes() {
    return gWrites;
}

}  // namespace curbside::test
