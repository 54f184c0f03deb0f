import QtQuick
import QtTest
import Vornelle

TestCase {
    name: "Board"

    function test_categoryNames() {
        compare(Board.categoryNames.length, 17)
        compare(Board.categoryNames[0], "我的收藏")
    }

    function test_storeLoadedFromSeed() {
        verify(Board.store.count > 0)
    }
}
