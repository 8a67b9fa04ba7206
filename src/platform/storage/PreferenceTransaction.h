#pragma once

#include "platform/storage/PreferenceStore.h"

namespace curbside {

/// The saved writes of one player action, committed together when it goes out of scope (see
/// PlainPreferenceStore): a purchase's coins and car, a finish's coins, level and stars. Opened
/// on the plain store, it covers the obscured store's writes too; without a store (null) it does
/// nothing.
class PreferenceTransaction {
  public:
    explicit PreferenceTransaction(PlainPreferenceStore* store) : store_(store) {
        if (store_) store_->beginTransaction();
    }
    ~PreferenceTransaction() {
        if (store_) store_->commitTransaction();
    }
    PreferenceTransaction(const PreferenceTransaction&) = delete;
    PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

  private:
    PlainPreferenceStore* store_;
};

}  // namespace curbside
