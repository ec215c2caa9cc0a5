/* The image of the bundled word list, built into the program: its pages are mapped from the
   executable and read only where a search looks. */
    .section .rodata
    .balign 64
    .globl vellicor_bundled_word_image
vellicor_bundled_word_image:
    .incbin VELLICOR_WORD_IMAGE
    .globl vellicor_bundled_word_image_end
vellicor_bundled_word_image_end:
    .section .note.GNU-stack,"",@progbits
