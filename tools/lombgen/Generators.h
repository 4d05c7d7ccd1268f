// The generators that write the program's library files and document templates from the sources
// in data/, through the data classes' own serialization.
#pragma once

#include "tools/lombgen/SourceText.h"

#include <string>

class CDeglDoc;
class CLombDoc;
class CObject;
class CZcglDoc;

namespace lombgen {

// The code tables of lombdata.dat, read from its UTF-8 source, so that sources may name codes
// and every code written is checked against the tables the program reads.
class Vocabulary {
public:
    explicit Vocabulary(const std::string& lombdataPath) : m_text(lombdataPath) {}

    // The code of a name in a "name=code" section; an error naming `where` when it is absent.
    int Code(const std::string& section, const std::string& name, const std::string& where) const;
    // Whether a code (written in decimal) is a value of the section.
    bool HasCode(const std::string& section, int code) const;
    // The names of a section, in order.
    std::vector<std::string> Names(const std::string& section) const;
    // The "name=value" entries of a section, in order.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const {
        return m_text.Entries(section);
    }

private:
    SectionedText m_text;
};

// Writes one object's Serialize image, without a class tag, to a new file (replaced atomically).
void StoreImage(CObject& object, const std::string& outPath);

// A quota library from library.txt, chapters.csv, quotas.csv and quota_lines.csv.
void BuildQuotaLibrary(const std::string& sourceFolder, const Vocabulary& vocabulary,
                       CDeglDoc& library);
void WriteQuotaLibrary(const std::string& sourceFolder, const Vocabulary& vocabulary,
                       const std::string& outPath);
// A materials library from library.txt, nodes.csv and materials.csv.
void BuildMaterialsLibrary(const std::string& sourceFolder, const Vocabulary& vocabulary,
                           CZcglDoc& library);
void WriteMaterialsLibrary(const std::string& sourceFolder, const Vocabulary& vocabulary,
                           const std::string& outPath);
// The sections of a document template's source ([文档], [取费表], [取费项目], [地形调整系数],
// [工程]) read into a document: its settings, fee tables, terrain rows and project skeleton.
void ReadTemplateSource(const SectionedText& source, const Vocabulary& vocabulary, CLombDoc& doc);
// A document template ("*.tmt") from its sectioned source.
void WriteTemplate(const std::string& sourcePath, const Vocabulary& vocabulary,
                   const std::string& outPath);
// The sample estimate ("*.tnd"): a template source with the estimate's figures (quota rows from
// the sample quota library, material tables from the materials library, towers, earthwork and
// transport tables, the route's terrain mix), calculated before it is stored.
void WriteSample(const std::string& sourcePath, const Vocabulary& vocabulary,
                 const std::string& outPath);

// Plain text (UTF-8, one paragraph per line) as RTF in the Chinese code page, the form the notes
// and cover texts of a document hold: the first line a centred title, lines that start with a
// Chinese numeral and "、" headings.
std::string TextToRtf(const std::string& utf8Text);

} // namespace lombgen
