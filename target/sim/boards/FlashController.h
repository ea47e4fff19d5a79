/* Flash controller of the simulated flash boards (Generic_CortexM3 and Generic_ARM7TDMI).
 *
 * One layout on both boards; only the base differs. A command is a write to FMC of the key in
 * bits 31-16 and exactly one command bit; the command completes at once (its bit reads back 0)
 * and sets FCRIS_DONE.
 *
 *   WRITE   programs the word FMD at FMA (bits only clear: the word is ANDed into flash)
 *   ERASE   erases the 1 KiB page holding FMA to 0xFF
 *   MERASE  erases the whole flash to 0xFF
 *
 * Plain C so that loaders and target programs can include it.
 */
#ifndef FLASH_CONTROLLER_H
#define FLASH_CONTROLLER_H

#define FLASH_CONTROLLER_BASE_CORTEXM3 0x400FD000u
#define FLASH_CONTROLLER_BASE_ARM7TDMI 0xE01FD000u

#define FLASH_FMA   0x0u   /* address of the word or page */
#define FLASH_FMD   0x4u   /* data word for WRITE */
#define FLASH_FMC   0x8u   /* command */
#define FLASH_FCRIS 0xCu   /* raw status */

#define FLASH_FMC_KEY        0xA4420000u
#define FLASH_FMC_KEY_MASK   0xFFFF0000u
#define FLASH_FMC_WRITE      0x1u
#define FLASH_FMC_ERASE      0x2u
#define FLASH_FMC_MERASE     0x4u
#define FLASH_FCRIS_DONE     0x1u

#define FLASH_PAGE_SIZE      1024u

#endif
