# Detector front end, text commands and the laser-controller board.
target_sources(zyrak_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrontEnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LaserController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../api/FrontEndExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../api/LaserExports.cpp)
