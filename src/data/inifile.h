#pragma once
// Ini-format files read and written key by key ("[section]" lines, "key=value" lines), as the
// program's settings file and layout files are kept. Keys and sections compare case-insensitively.
#include <QString>
#include <QStringList>
#include <vector>

namespace data {

class IniFile {
public:
    explicit IniFile(const QString& path);
    QString read(const QString& section, const QString& key, const QString& def = QString()) const;
    void write(const QString& section, const QString& key, const QString& value);
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    bool save() const;   // false when the file cannot be written
private:
    struct Entry { QString key, value; };
    struct Section { QString name; std::vector<Entry> entries; };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;
    QString path_;
    std::vector<Section> sections_;
};

// One key of one file: read (empty when missing) and write (the file is created when missing).
QString ReadSetting(const QString& section, const QString& key, const QString& file);
bool WriteSetting(const QString& section, const QString& key, const QString& value, const QString& file);

} // namespace data
