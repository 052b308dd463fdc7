<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows the time programs of an export as the HTML export lays them out. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:key name="lang-item" match="/PROG_LIST/LANG/ITEM" use="@name"/>
  <xsl:key name="lang-day" match="/PROG_LIST/LANG/DAY" use="@index"/>

  <xsl:template match="/PROG_LIST">
    <html>
      <head>
        <meta http-equiv="content-type" content="text/html; charset=UTF-8"/>
        <style type="text/css">
          TD { text-align:center; width:65px; }
          TABLE { page-break-after:always; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="PRG"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="PRG">
    <hr/>
    <h2><xsl:value-of select="@name"/></h2>
    <xsl:apply-templates select="SET"/>
    <br/>
    <xsl:if test="DAY">
      <table border="1">
        <xsl:apply-templates select="DAY"/>
      </table>
    </xsl:if>
    <br/>
  </xsl:template>

  <!-- Název nastavené teploty : hodnota °C -->
  <xsl:template match="SET">
    <xsl:value-of select="key('lang-item', @type)/@value"/>
    <xsl:text> : </xsl:text>
    <xsl:value-of select="@value"/>
    <xsl:text> °C</xsl:text>
    <br/>
  </xsl:template>

  <!-- Den v týdnu -->
  <xsl:template match="PRG/DAY">
    <tr>
      <td><b><xsl:value-of select="key('lang-day', @index)/@value"/></b></td>
      <xsl:apply-templates select="ITEM"/>
    </tr>
  </xsl:template>

  <!-- Režim bodu: Komfort, Normal, Útlum, Minimum, Zapnuto, Vypnuto -->
  <xsl:template match="PRG/DAY/ITEM">
    <td>
      <xsl:value-of select="@time"/>
      <br/>
      <xsl:variable name="colour">
        <xsl:choose>
          <xsl:when test="@prgtype = 0 and @pct = 50">blue</xsl:when>
          <xsl:when test="@prgtype = 0 and @pct = 75">green</xsl:when>
          <xsl:when test="@prgtype = 0 and @pct = 100">red</xsl:when>
          <xsl:when test="@prgtype = 1 and @pct = 100">red</xsl:when>
          <xsl:otherwise>black</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <font color="{$colour}"><b><xsl:value-of select="key('lang-item', @mode)/@value"/></b></font>
    </td>
  </xsl:template>

  <xsl:template match="PRG/ITEM"/>
</xsl:stylesheet>
