#pragma once
// The recent-files list of the File menu: full paths, most recent first,
// stored in the section "MRU List" of an ini file under the keys "1" to "8".
#include <QObject>
#include <QString>
#include <QStringList>

class IniFile;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int Limit = 8;

    explicit RecentFiles(QObject *parent = nullptr);

    int maxFiles() const { return maxFiles_; }
    // 0 gives 1 and anything above 8 gives 8; a shorter limit cuts the list
    // at the next add.
    void setMaxFiles(int n);

    const QStringList &files() const { return files_; }
    int count() const { return int(files_.size()); }

    // Reads keys "1", "2", ... up to maxFiles(), stopping at the first empty one.
    void load(const IniFile &ini);
    // Writes every slot from 1 to maxFiles(), the empty text past the list.
    void save(IniFile &ini) const;

    // Puts the file at the top, removing its older entry.
    void add(const QString &file);
    void moveToTop(int index);
    void remove(int index);

    // The menu caption of entry `index`: the accelerator number, two blanks
    // and the full path or the file name.
    QString caption(int index, bool fullPath = true) const;

    static constexpr const char *Section = "MRU List";

signals:
    void listChanged();

private:
    QStringList files_;
    int maxFiles_ = Limit;
};
