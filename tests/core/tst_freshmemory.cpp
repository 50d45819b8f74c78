/*
 * Checks the memory helpers from three sides: that preparing a buffer for writing changes no byte
 * in or around it, that the capacity chosen for a size keeps to its rule, and that malloc still
 * works after the heap has been grown. The first uses AlignedArea, which gives a known position
 * relative to 2 MB boundaries, and fills it with patternAt() so that a lost or moved byte shows.
 * The others work on plain numbers and on ordinary heap blocks.
 */
#include "core/FreshMemory.h"

#include <QTest>

#include <sys/mman.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype smallPage = 4096;
constexpr qsizetype hugePage = 2 * 1024 * 1024;

// Repeats after 251 bytes, a prime that divides neither page size, so a page that was zeroed or
// swapped with its neighbour doesn't match. Offsets 0, 1 and 2 give 0, 131 and 11 (262 - 251).
char patternAt(qsizetype offset) { return char(offset * 131 % 251); }

// A mapping of 8 MB laid on 2 MB boundaries, so that cases can place a buffer exactly.
class AlignedArea
{
public:
    static constexpr qsizetype size = 4 * hugePage;

    AlignedArea()
    {
        // mmap promises alignment to small pages only, so 2 MB more than needed is mapped:
        // wherever the mapping starts, 8 MB from the next 2 MB boundary still fit in its 10 MB.
        m_mapping = static_cast<char *>(
            mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // MAP_FAILED is not a null pointer. Turned into one, it makes data() return null as well,
        // since rounding 0 up gives 0, and a test can check for that.
        if (m_mapping == MAP_FAILED)
            m_mapping = nullptr;
    }
    ~AlignedArea()
    {
        if (m_mapping)
            munmap(m_mapping, size + hugePage);
    }

    // Rounds up to the next 2 MB boundary, or stays put when already on one: a mapping at 0x201000
    // gives 0x400000. The destructor must unmap m_mapping, not this address.
    char *data() const
    {
        return reinterpret_cast<char *>((quintptr(m_mapping) + hugePage - 1) & ~quintptr(hugePage - 1));
    }

private:
    char *m_mapping = nullptr;
};

} // namespace

class FreshMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Bringing a buffer in, in 2 MB pages where they can cover it, must never change a byte,
    // neither in the buffer nor around it: the pages it shares at either end hold other data.
    void preparingChangesNoByte_data()
    {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("ends on the first and last small pages of 2 MB pages")
            << hugePage + 48 << 2 * hugePage - 96;
        // Starts 5000 bytes into one 2 MB page and ends 4000 bytes before the end of the next
        // (5000 - 9000), so neither is wholly inside the buffer.
        QTest::newRow("ragged ends inside 2 MB pages") << hugePage + 5000 << 2 * hugePage - 9000;
        QTest::newRow("exactly on 2 MB pages") << hugePage << 2 * hugePage;
        QTest::newRow("within one small page") << hugePage + 100 << qsizetype(1000);
        // 70000 bytes on either side of the boundary: a buffer that touches two 2 MB pages and
        // fills neither.
        QTest::newRow("across one 2 MB boundary") << hugePage - 70000 << qsizetype(140000);
    }

    void preparingChangesNoByte()
    {
        QFETCH(qsizetype, offset);
        QFETCH(qsizetype, size);
        AlignedArea area;
        QVERIFY(area.data());
        // Written before the call, so the pages already hold data that would be lost if they were
        // replaced by empty ones.
        for (qsizetype i = 0; i < area.size; ++i)
            area.data()[i] = patternAt(i);

        FreshMemory::prepareForWriting(area.data() + offset, size);
        for (qsizetype i = 0; i < area.size; ++i) {
            if (area.data()[i] != patternAt(i))
                QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
        }

        // Writing the buffer afterwards shows that its pages are still writable and that its
        // neighbours keep their pattern.
        std::fill_n(area.data() + offset, size, char(0x5A));
        for (qsizetype i = 0; i < area.size; ++i) {
            const bool inBuffer = i >= offset && i < offset + size;
            if (area.data()[i] != (inBuffer ? char(0x5A) : patternAt(i)))
                QFAIL(qPrintable(QStringLiteral("byte %1 is wrong after writing the buffer").arg(i)));
        }
    }

    void capacityCoversTheSize_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("small") << qsizetype(1000);
        QTest::newRow("just under 2 MB") << hugePage - 1;
        QTest::newRow("2 MB") << hugePage;
        // 4,190,208 bytes is itself two 2 MB pages less one small page, so it is its own capacity.
        // One byte more, in the next row, must give 6,287,360.
        QTest::newRow("the last size of a 2 MB step") << 2 * hugePage - smallPage;
        QTest::newRow("the first size of the next step") << 2 * hugePage - smallPage + 1;
        QTest::newRow("a request with photos") << qsizetype(13'664'371);
    }

    void capacityCoversTheSize()
    {
        QFETCH(qsizetype, size);
        const qsizetype capacity = FreshMemory::capacityFor(size);
        QVERIFY(capacity >= size);
        // Below 2 MB the size is kept. From there on, the two conditions leave one possible
        // answer: the smallest multiple of 2 MB, less 4096, that holds the size. For 2 MB itself
        // that is 4,190,208.
        if (size < hugePage)
            QCOMPARE(capacity, size);
        else
            QVERIFY((capacity + smallPage) % hugePage == 0 && capacity - size < hugePage);
    }

    // The heap's end is moved behind the allocator's back: everything allocated afterwards,
    // small and large, must still hold its bytes while others come and go.
    void heapStillAllocatesAfterGrowing()
    {
        FreshMemory::growHeapInHugePages(8 * 1024 * 1024);
        struct Block
        {
            std::unique_ptr<char, decltype(&std::free)> data;
            qsizetype size;
            char fill;
        };
        std::vector<Block> blocks;
        // From a few bytes to 12 MB, which is more than the 8 MB just added and so can't be served
        // from that alone.
        const qsizetype sizes[] = {16, 200, 4096, 70'000, 300'000, 3 * 1024 * 1024, 12 * 1024 * 1024};
        for (int round = 0; round < 40; ++round) {
            const qsizetype size = sizes[round % std::size(sizes)];
            char *data = static_cast<char *>(std::malloc(size_t(size)));
            QVERIFY(data);
            const char fill = char('A' + round % 26);
            std::fill_n(data, size, fill);
            blocks.push_back({{data, &std::free}, size, fill});
            // Frees one block in every third round, 13 of the 40, so later allocations can reuse
            // gaps among the 27 that stay. The block just added keeps the modulus above zero.
            if (round % 3 == 2)
                blocks.erase(blocks.begin() + round % blocks.size());
        }
        // Looks at the first, middle and last byte: blocks that overlapped would have written
        // their own letter over a neighbour's.
        for (const Block &block : blocks) {
            QCOMPARE(block.data.get()[0], block.fill);
            QCOMPARE(block.data.get()[block.size / 2], block.fill);
            QCOMPARE(block.data.get()[block.size - 1], block.fill);
        }
    }
};

QTEST_GUILESS_MAIN(FreshMemoryTest)
#include "tst_freshmemory.moc"
