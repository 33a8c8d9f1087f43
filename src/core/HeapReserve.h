#pragma once

// Opening a day's log touches some 20 MB of fresh memory, a week's over
// 100 MB, and on a virtual machine every first touch of a 4 KiB page is a
// fault that costs more than the work done on the page: taken one by one
// they were a third of a report's run and most of a week's first load.
// Called first thing in main, this keeps every allocation of the process in
// one heap that is grown in large steps and advised to the kernel for 2 MiB
// pages, so that the same memory costs a few dozen faults. Only where the C
// library is glibc and the kernel offers such pages; a no-op elsewhere.
void reserveHeapInLargePages();
