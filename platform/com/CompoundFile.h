// Compound files (structured storage): the container of the spreadsheet export. The writer builds
// a root storage of streams and writes the whole file at once (version 3: 512-byte sectors, the
// FAT, the directory, and the mini stream for streams under 4096 bytes). The reader takes a
// compound file apart again; it treats the bytes as hostile, bounding every chain, count and
// size by the bytes there are, and is used to check what the writer wrote.
#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFile;

class CCompoundFileWriter {
public:
    // Adds a stream to the root storage, keeping its bytes until the file is written. A name is
    // 1 to 31 UTF-16 characters without "/", "\", ":" or "!", unique ignoring case; a stream is
    // under 2 GiB. Throws std::invalid_argument otherwise.
    void AddStream(std::string_view name, std::vector<BYTE> bytes);

    // Writes the file from the current position of an open file.
    void Write(CFile& file) const;
    // Writes the file at path through a temporary file that replaces the target only when the
    // whole file is written (CFileException on failure; the previous file is kept).
    void Write(const char* path) const;
    std::vector<BYTE> WriteToMemory() const;

private:
    struct Stream {
        std::u16string name;
        std::vector<BYTE> bytes;
    };
    std::vector<Stream> m_streams;
};

class CCompoundFileReader {
public:
    enum EntryType : BYTE { storage = 1, stream = 2, root = 5 };
    struct Entry {
        std::string name;
        EntryType type;
        uint64_t size;
    };

    // Reads the structure of a compound file (sectors of 512 or 4096 bytes). False when the bytes
    // are no compound file or its header, FAT, directory or mini stream is damaged. The bytes are
    // not copied: they must outlive the reader.
    bool Open(const BYTE* data, size_t size);

    // The storages and streams directly inside the root storage, in directory tree order.
    const std::vector<Entry>& RootEntries() const { return m_rootEntries; }
    // The bytes of the stream of that name in the root storage (names compare ignoring ASCII
    // case); false when there is none or its sectors are damaged.
    bool ReadStream(std::string_view name, std::vector<BYTE>& bytes) const;

private:
    struct DirectoryEntry {
        std::u16string name;
        BYTE type = 0;
        uint32_t left = 0;
        uint32_t right = 0;
        uint32_t child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    const BYTE* Sector(uint32_t id) const;
    bool ReadChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t maxLinks,
                   std::vector<uint32_t>& chain) const;
    bool ReadChainBytes(uint32_t start, uint64_t size, std::vector<BYTE>& bytes) const;
    bool ReadFat();
    bool ReadDirectory();
    bool ReadMiniStream();
    bool CollectRootEntries();
    bool ReadEntryBytes(const DirectoryEntry& entry, std::vector<BYTE>& bytes) const;

    const BYTE* m_data = nullptr;
    size_t m_size = 0;
    uint32_t m_sectorSize = 512;
    uint32_t m_sectorCount = 0;
    uint32_t m_miniCutoff = 4096;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    std::vector<BYTE> m_miniStream;
    std::vector<DirectoryEntry> m_directory;
    std::vector<uint32_t> m_rootChildren;
    std::vector<Entry> m_rootEntries;
};
