#include "platform/memory_cache.h"

#include <QString>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(MemoryCache, CountLimitDropsTheLeastRecentlyUsed) {
    MemoryCache<QString, int> cache(3);
    cache.setObject("a", 1);
    cache.setObject("b", 2);
    cache.setObject("c", 3);
    EXPECT_EQ(cache.object("a"), 1);  // a is now the most recent
    cache.setObject("d", 4);
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_TRUE(cache.contains("d"));
    EXPECT_EQ(cache.count(), 3);
}

TEST(MemoryCache, CostLimitAndReplacement) {
    MemoryCache<QString, int> cache(0, 100);
    cache.setObject("a", 1, 40);
    cache.setObject("b", 2, 40);
    cache.setObject("a", 10, 50);  // replacing charges the new cost only
    EXPECT_EQ(cache.totalCost(), 90);
    EXPECT_EQ(cache.object("a"), 10);
    cache.setObject("c", 3, 30);  // 120 > 100: b, the least recent, leaves
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_EQ(cache.totalCost(), 80);

    cache.setObject("huge", 4, 101);  // alone over the limit: not kept, nothing else lost
    EXPECT_FALSE(cache.contains("huge"));
    EXPECT_EQ(cache.count(), 2);

    cache.removeObject("a");
    EXPECT_EQ(cache.totalCost(), 30);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.totalCost(), 0);
    EXPECT_FALSE(cache.object("c"));
}

}  // namespace
}  // namespace glimra
