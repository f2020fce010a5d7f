// A child process for the crash-safety test: commits purchase groups to the store as fast as it can
// until it is killed. Group i stores the coins left, the bought car, the selection and a record,
// and a row of the purchases table; it removes the row of group i - 2, so rows are erased too.
#include <cstdio>
#include <string>

#include "engine/core/Prefs.h"
#include "tests/engine/core/WriterTable.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto store = engine::SqlitePreferenceStore::Open(argv[1], {&kPurchases});
  for (int i = store->getInt("PlayerSelect") + 1;; ++i) {
    store->group([&] {
      store->setInt("CoinNumber", 100000 - i);
      store->setInt("car_num_" + std::to_string(i), 1);
      store->setInt("PlayerSelect", i);
      store->setFloat("TimeRecord", static_cast<float>(i));
      store->putRow(kPurchases, {std::int64_t{i}, std::int64_t{100000 - i}});
      store->eraseRow(kPurchases, {std::int64_t{i - 2}});
    });
  }
}
