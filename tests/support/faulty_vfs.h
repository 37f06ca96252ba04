// An SQLite file layer over the default one that fails on request, so the save store can be shown a full
// disk, a file it may not write, or a disk that cannot be read, on any machine and as any user.
// Register once with FaultyVfs::Name(); a store opened with that file layer name goes through it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace test_support {

class FaultyVfs {
  public:
    // Every write, truncation and sync fails as on a full disk.
    static inline std::atomic<bool> diskFull{false};
    // The main file opens read-only, as a file the user may not write does.
    static inline std::atomic<bool> readOnlyFile{false};
    // Every read fails with an I/O error.
    static inline std::atomic<bool> readErrors{false};
    // After this many more writes succeed, writes fail as on a full disk (below zero: never).
    static inline std::atomic<int> writesUntilFull{-1};
    // Syncs asked of the disk (counted, not changed).
    static inline std::atomic<int> syncs{0};

    static const char* Name() {
        static const bool registered = Register();
        (void)registered;
        return "faulty";
    }

    static void Reset() {
        diskFull = false;
        readOnlyFile = false;
        readErrors = false;
        writesUntilFull = -1;
        syncs = 0;
    }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static bool WriteFails() {
        if (diskFull) return true;
        int left = writesUntilFull.load();
        if (left < 0) return false;
        if (left == 0) return true;
        writesUntilFull = left - 1;
        return false;
    }

    static int Close(sqlite3_file* f) {
        sqlite3_file* r = R(f);
        int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        return rc;
    }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
        if (readErrors) return SQLITE_IOERR_READ;
        return R(f)->pMethods->xRead(R(f), p, n, off);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
        if (WriteFails()) return SQLITE_FULL;
        return R(f)->pMethods->xWrite(R(f), p, n, off);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (diskFull) return SQLITE_IOERR_TRUNCATE;
        return R(f)->pMethods->xTruncate(R(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        ++syncs;
        if (diskFull) return SQLITE_IOERR_FSYNC;
        return R(f)->pMethods->xSync(R(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
    static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return R(f)->pMethods->xCheckReservedLock(R(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
        return R(f)->pMethods->xShmMap(R(f), pg, sz, extend, p);
    }
    static int ShmLock(sqlite3_file* f, int off, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), off, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
    // Memory mapping would let reads and writes bypass the faults.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static const sqlite3_io_methods* Methods() {
        static const sqlite3_io_methods methods = {
            3,        Close,        Read,     Write,     Truncate,          Sync,
            FileSize, Lock,         Unlock,   CheckReservedLock, FileControl, SectorSize,
            DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
        return &methods;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, static_cast<size_t>(Real()->szOsFile));
        file->base.pMethods = nullptr;
        if (readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
        if (rc == SQLITE_OK) file->base.pMethods = Methods();
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) { return Real()->xDelete(Real(), name, syncDir); }
    static int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
        return Real()->xAccess(Real(), name, flags, out);
    }
    static int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
        return Real()->xFullPathname(Real(), name, n, out);
    }
    static int Randomness(sqlite3_vfs*, int n, char* out) { return Real()->xRandomness(Real(), n, out); }
    static int Sleep(sqlite3_vfs*, int us) { return Real()->xSleep(Real(), us); }
    static int CurrentTime(sqlite3_vfs*, double* t) { return Real()->xCurrentTime(Real(), t); }
    static int GetLastError(sqlite3_vfs*, int n, char* out) { return Real()->xGetLastError(Real(), n, out); }
    static int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return Real()->xCurrentTimeInt64(Real(), t); }

    static bool Register() {
        Real() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        vfs.mxPathname = Real()->mxPathname;
        vfs.zName = "faulty";
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }
};

}  // namespace test_support
