/*
 * Serves page numbers and lazily painted pixmaps for a report's pages. A growing page count
 * inserts rows; a shrinking one resets the model and drops the cache.
 */
#include "reporting/ThumbnailModel.h"

#include <QImage>
#include <QPainter>

#include "reporting/PagePainter.h"
#include "reporting/Report.h"

namespace rpt {

void ThumbnailModel::SetReport(const Report* r) {
    beginResetModel();
    report_ = r;
    count_ = 0;
    cache_.clear();
    endResetModel();
}

void ThumbnailModel::SetPageCount(int count) {
    if (count == count_) return;
    // Shrinking drops every cached picture, while growing keeps them and inserts only the new
    // rows; for example, going from 3 to 5 inserts rows 3 and 4.
    if (count < count_) {
        beginResetModel();
        count_ = count;
        cache_.clear();
        endResetModel();
        return;
    }
    beginInsertRows(QModelIndex(), count_, count - 1);
    count_ = count;
    endInsertRows();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_ || !report_) return {};
    if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
    if (role != Qt::DecorationRole) return {};
    auto it = cache_.find(index.row());
    if (it != cache_.end()) return *it;
    const auto page = report_->GetPage(index.row());
    // A page not yet available is not cached, so it is requested again on the next call.
    if (!page) return {};
    // Drawn at 96 dpi and scaled to the strip's width.
    const double scale = kWidth / (page->size.width() / 25.4 * 96);
    QImage img(kWidth, static_cast<int>(page->size.height() / 25.4 * 96 * scale + 0.5), QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi, the resolution the scale assumes.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    PagePainter::Paint(*page, p);
    p.end();
    return *cache_.insert(index.row(), QPixmap::fromImage(img));
}

}  // namespace rpt
