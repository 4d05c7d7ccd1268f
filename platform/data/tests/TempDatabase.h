// A SQLite database file made from SQL for a test or a benchmark, in a folder of its own that goes
// with the object. It is written through a connection of its own: the provider only reads.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace datatest {

class TempDatabase {
public:
    explicit TempDatabase(const char* script, const char* fileName = "test.db") {
        std::string pattern = (std::filesystem::temp_directory_path() / "lomb-db-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_folder = pattern;
        m_path = (std::filesystem::path(m_folder) / fileName).string();
        Run(script);
    }
    ~TempDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& Path() const { return m_path; }
    std::string ConnectionString() const { return "Provider=SQLite;Data Source=" + m_path; }

    // Runs SQL on the file with a writable connection.
    void Run(const char* sql) const {
        sqlite3* db = nullptr;
        const int opened = sqlite3_open(m_path.c_str(), &db);
        char* message = nullptr;
        const int ran =
            opened == SQLITE_OK ? sqlite3_exec(db, sql, nullptr, nullptr, &message) : opened;
        const std::string why = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        if (ran != SQLITE_OK)
            throw std::runtime_error("test database: " + why);
    }

private:
    std::string m_folder;
    std::string m_path;
};

} // namespace datatest
