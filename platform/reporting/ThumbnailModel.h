#pragma once
// The pages of a report as small pictures, for the viewer's thumbnail strip. A picture is
// drawn when the strip first shows it, and kept.
#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>

namespace rpt {

class Report;

class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void SetReport(const Report* r);
    // Shows pages 0 .. count-1 (pages are added as they are laid out).
    void SetPageCount(int count);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static constexpr int kWidth = 96;  // pixels

private:
    const Report* report_ = nullptr;
    int count_ = 0;
    mutable QHash<int, QPixmap> cache_;
};

}  // namespace rpt
