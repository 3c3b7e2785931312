#pragma once

// The course or class a details page shows: its loading with the in-cart and enrolled flags, and
// the append-only merge of the student's own lists.

#include "core/http/result.h"
#include "core/rx.h"
#include "models/course/course_main.h"

#include <QCoroTask>
#include <QList>
#include <QSet>

#include <optional>

class CartController;
class DashboardController;

namespace catalogue {

// The id of a details record as a number, or nothing when it has none that reads as one.
std::optional<qint64> idOf(const CourseMain &details);

// The observable state of the course or class a details page shows.
struct OpenItem {
    Rx<bool> &loading;
    Rx<bool> &inCart;
    Rx<bool> &enrolled;
    Rx<CourseMain> &details;
};
using DetailsRequest = QCoro::Task<Result<CourseMain>> (*)(qint64 id);

// Loads the details of id into item: after the request the cart is reloaded to set the in-cart
// flag, the enrolments decide the enrolled flag (kept when the details have no enrolment list),
// and the details, or an empty record when none came, are stored. The details are the result;
// nothing when the request failed without a usable answer (the empty record is stored then too).
QCoro::Task<std::optional<CourseMain>> loadOpenItem(OpenItem item, qint64 id, DetailsRequest request,
                                                    CartController *cart,
                                                    const DashboardController *dashboard);

// The merge of a reload of the student's own courses or classes: an empty answer empties the
// list; otherwise every received entry whose id is not listed yet (nor earlier in the same
// answer) is appended, in one step. Listed entries stay as they are.
template <class T> void mergeOwnList(RxList<T> &list, const QList<T> &received)
{
    if (received.isEmpty()) {
        list.set({});
        return;
    }
    QSet<int> listed;
    for (const T &entry : list)
        listed.insert(entry.id);
    QList<T> batch;
    for (const T &entry : received) {
        if (listed.contains(entry.id))
            continue;
        listed.insert(entry.id);
        batch.append(entry);
    }
    list.append(batch);
}

} // namespace catalogue
