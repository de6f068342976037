# SPDX-License-Identifier: GPL-3.0-or-later
# The translations of the program's texts: translations/vaskrenamer_<lang>.ts,
# one a language, kept in the repository. The Japanese texts in the code are
# the source texts. lrelease builds each into a .qm that the kit embeds under
# ":/i18n"; `ninja update_translations` runs lupdate over src/ to add new
# texts to every .ts (to be translated there) and drop the ones gone.
file(GLOB VASK_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/vaskrenamer_*.ts)

# lupdate as the update and the translations test run it: the core marks its
# texts with VASK_TR and VASK_TR_NOOP (core/platform/translation.h), read as
# QT_TRANSLATE_NOOP; no line numbers, so a .ts changes only with its texts.
set(VASK_LUPDATE_OPTIONS
  -locations none -no-obsolete -no-ui-lines -source-language ja
  -tr-function-alias QT_TRANSLATE_NOOP+=VASK_TR,QT_TRANSLATE_NOOP+=VASK_TR_NOOP)

add_custom_target(update_translations
  COMMAND Qt6::lupdate ${VASK_LUPDATE_OPTIONS} ${PROJECT_SOURCE_DIR}/src -ts ${VASK_TS_FILES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Updating the translations from the source texts"
  VERBATIM)
