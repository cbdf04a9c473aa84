/*
 * Loads an ini text into an ordered list of sections, each an ordered list of key/value entries,
 * edits that list in memory and writes it back whole. The constructor reads the file once. read,
 * keys, write and eraseSection touch only the list, and nothing reaches the disk until save
 * rewrites every section in order. Blank and ';' lines are dropped on load, so save does not keep
 * them.
 */
#include "data/inifile.h"
#include "data/apperror.h"
#include "engine/errors.h"
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace data {

// An AppError supplies its own message, an engine SqlError is worded by ClerkMessage, and any
// other exception falls back to what(), read as UTF-8.
QString MessageOf(const std::exception& e) {
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->message();
    if (auto* s = dynamic_cast<const engine::SqlError*>(&e)) return ClerkMessage(*s);
    return QString::fromUtf8(e.what());
}

// Listed engine codes get a fixed message for the clerk; any other code shows the error's own
// text.
QString ClerkMessage(const engine::SqlError& e) {
    switch (e.code()) {
    case 8152: return QStringLiteral("输入的内容超过了该项允许的长度，请缩短后再保存。");
    case 8115: return QStringLiteral("输入的数值超出了该项允许的范围。");
    case 8134: return QStringLiteral("计算中出现了除数为零，无法得出结果。");
    case 245: case 8114: return QStringLiteral("输入的内容不是有效的数字。");
    case 241: return QStringLiteral("输入的内容不是有效的日期。");
    default: return QString::fromUtf8(e.what());
    }
}

IniFile::IniFile(const QString& path) : path_(path) {
    QFile f(path);
    // A missing or unreadable file leaves no sections, so a later save starts the file from
    // scratch.
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(f.readAll());
    Section* current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header, matched case-insensitively, reopens the earlier section, so its
            // later keys are appended there instead of forming a second section.
            current = find(name);
            if (!current) { sections_.push_back({name, {}}); current = &sections_.back(); }
            continue;
        }
        // Keys before the first header belong to no section and are dropped.
        if (!current) continue;
        int eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines without '=' and lines starting with it, which would give an empty
        // key. The key is trimmed but the value is not: "a = b" gives key "a" and value " b".
        if (eq <= 0) continue;
        current->entries.push_back({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
}

IniFile::Section* IniFile::find(const QString& name) {
    for (auto& s : sections_) if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}
// Reuses the non-const search, which only reads the list.
const IniFile::Section* IniFile::find(const QString& name) const { return const_cast<IniFile*>(this)->find(name); }

QString IniFile::read(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries) if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    return def;
}

void IniFile::write(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) { sections_.push_back({section, {}}); s = &sections_.back(); }
    QString v = value;
    // Line breaks are removed because each line is a separate entry on the next load: "a\nb" is
    // stored as "ab".
    v.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    for (auto& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) { e.value = v; return; }
    s->entries.push_back({key, v});
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section)) for (const auto& e : s->entries) out << e.key;
    return out;
}

void IniFile::eraseSection(const QString& section) {
    // Load and write both reuse an existing section, so a name appears at most once and stopping
    // at the first match is enough.
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].name.compare(section, Qt::CaseInsensitive) == 0) { sections_.erase(sections_.begin() + i); return; }
}

bool IniFile::save() const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QString text;
    for (const auto& s : sections_) {
        text += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const auto& e : s.entries) text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    f.write(text.toUtf8());
    return f.commit();
}

QString ReadSetting(const QString& section, const QString& key, const QString& file) {
    // Each call parses the whole file again; a missing key gives an empty string.
    return IniFile(file).read(section, key);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value, const QString& file) {
    // The whole file is read, one key is changed and every section is written back.
    IniFile f(file);
    f.write(section, key, value);
    return f.save();
}

} // namespace data
