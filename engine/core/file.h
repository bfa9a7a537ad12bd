// The engine's file objects and small file services. Names are in the
// Windows form; a non-zero folder kind puts the running program's folder
// prefix (its data-directory resolver) in front of the name.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/files.h"

// A data-directory resolver: the folder prefix for a kind and file name, or
// null to refuse the name.
using xDataDirFn = const char* (*)(int kind, const char* name);
// The program's resolver, handed over when the engine opens. Files of a
// non-zero folder kind take its prefix; without one the prefix is "".
void xSetDataDirResolver(xDataDirFn resolver);
xDataDirFn xGetDataDirResolver();

enum : int16_t { xFILE_READWRITE = 0, xFILE_READ = 1, xFILE_WRITE = 2, xFILE_APPEND = 3 };

class xcFile {
public:
    xcFile();
    xcFile(const char* name, int16_t mode, int32_t kind);
    ~xcFile();
    xcFile(const xcFile&) = delete;
    xcFile& operator=(const xcFile&) = delete;

    // 1 when open; 0 when already open, the name is empty or too long, or
    // the open failed.
    int xOpen(const char* name, int16_t mode, int32_t kind);
    int xReopen();
    uint32_t xRead(void* buffer, uint32_t n);
    uint32_t xWrite(const void* buffer, uint32_t n);
    void xClose();
    // method 0 from the start, 1 from here, 2 from the end; the new position.
    int32_t xSeek(int32_t distance, int method);
    int32_t xRewind() { return xSeek(0, 0); }
    int xExists();
    // The size; a file of 4 GB or more gives 0xFFFFFFFF.
    uint32_t xGetSize();
    // Closes and deletes the file at the path; 1 when deleted.
    int xDelete();
    // Length with 0x8000 set means the text's own length.
    uint32_t xWriteText(const char* text, uint16_t length);
    bool xIsOpen() const { return open != 0; }
    const char* xGetPath() const { return path; }

    char path[256];
    int16_t mode;
    int32_t kind;
    int32_t open;

protected:
    bool buildPath(const char* name);
    // Gives the bytes read ahead for lines back to the file, so that the
    // handle's position is the object's again.
    void dropReadAhead();
    plat::NativeFile handle;
    // Lines are read in blocks; the bytes past the last line wait here.
    std::unique_ptr<char[]> ahead;
    uint32_t aheadAt = 0, aheadLen = 0;
};

class xcLineFile : public xcFile {
public:
    xcLineFile(const char* name, int16_t mode, int32_t kind, int32_t lineLength);
    // The line's length, or -1 at the end of the file with nothing read. A
    // line ends with LF or CR LF (both taken off); a CR before anything else
    // stays. The buffer holds limit + 1 bytes; a limit with bit 0x8000
    // (callers pass -1) means line length - 1. A longer line is cut and its
    // rest skipped, so it can never pass for the next line.
    int16_t xReadLine(char* buffer, int16_t limit);
    // Bytes written with the CR LF; length with 0x8000 set means the text's own.
    uint32_t xWriteLine(const char* text, uint16_t length);
    uint32_t xWriteEol();

    int32_t lineLength;
};

// Four numbered slots of open files (folder kind 0).
int xOpenFileSlot(const char* name, int16_t mode);
void xCloseFileSlot(int slot);
uint32_t xReadFileSlot(int slot, void* buffer, uint32_t n);

int xFileExists(const char* name);
int xDeleteFile(const char* name);
// Copies a file of at most kMaxCopiedFile bytes (the programs copy scenario
// and map files); 1 when copied.
inline constexpr uint64_t kMaxCopiedFile = uint64_t(16) << 20;
int xCopyFile(const char* existing, const char* newName);
int xMakeDir(const char* name);

// Flat search of one folder, in name order.
const char* xFindFirst(const char* pattern);
const char* xFindNext();
void xFindClose();

// Nested search: the start folder and up to three levels below it, each
// folder's own files before its subfolders'.
const char* xFindFirstDeep(const char* directory, const char* pattern);
const char* xFindNextDeep();
const char* xGetFoundDir();
void xFindCloseDeep();

// Free bytes on the drive of a root path such as "C:\"; 0 when unknown.
uint64_t xGetDiskFree(const char* root);
